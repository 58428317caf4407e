// DailyRewardsScript: the "DailyRewards" pop-up over the main menu. Five day tiles show the
// ladder (collected days ticked, the day offered lit, later days locked), the title names the
// day, and the day's coins are collected by the collect button, a tile, or doubled by a rewarded
// video. Only a collect the streak accepts is paid; the tiles follow the buttons.
#pragma once

#include "screens/hoop_screen.h"
#include "screens/screen_fields.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <string>
#include <vector>

class DailyRewardsScript : public HoopScreen {
 public:
  static engine::Ref<DailyRewardsScript> _instance;
  static constexpr const char* kScreenName = "DailyRewards";

  DailyRewardsScript();

  std::vector<engine::Ref<engine::Image>> _RewardsButtons;  // one tile per ladder day
  std::string _PresentDay, _NormalDay;                       // tile sprites: the day offered, the others
  // The canvas draws an unknown sprite as a plain shape of the image's colour; these keep the
  // tile looks apart there.
  engine::Color _PresentDayColor{1.0f, 0.76f, 0.12f, 1};
  engine::Color _NormalDayColor{0.16f, 0.25f, 0.5f, 1};
  std::vector<int> _CoinsAwrded;  // coins of each ladder day, in tile order
  engine::Ref<engine::Text> _TeTitle;
  engine::Ref<engine::Text> _TeDailyBonusNormal, _TeDailyBonusWatch;
  engine::Ref<engine::Text> _TeTotalCoins;
  engine::Ref<engine::Text> _TextToMove;
  engine::Ref<engine::RectTransform> _RTrNormalBonus, _RTrWatchBonus;
  engine::Ref<engine::Button> _BNormalBonus, _BWatchBonu;
  engine::ObjectRef _GoVideoOr;  // the "or" between the two buttons, hidden with the video button
  // Today's reward box, and what stands in its place once it is collected: a "come back
  // tomorrow" line with the next day's coins and the time left until it.
  engine::ObjectRef _GoToday, _GoComeBack;
  engine::Ref<engine::Text> _TeComeBack, _TeNextRewardTime;
  float _fCoinXPos = 0;          // the collect button's x in the builds without videos
  bool _IsDailyBonusRunning = false;

  static constexpr int kFlightSteps = 3;

  static const ScreenFields<DailyRewardsScript>& Fields();

  void SetButtonState(int pvalue);
  void SetButtonInteractables(bool pInteractable);
  // The rewarded video's reward: asks the bridge's video and, on "true", collects twice the coins
  // of the day that was offered when the video was asked for. The pop-up has left by then; the
  // coins are credited without it.
  static bool OnWatchVideoDailyReward();

  int CoinsRewarded() const { return miCoinsRewarded; }
  // The coins of ladder day p (0-based); past the list, the last day's.
  int CoinsOfDay(int p) const;

  void start() override;
  void update() override;
  void onDestroy() override;

 protected:
  void OnItem(const std::string& pName) override;
  void OnBack() override;

 private:
  void Collect();
  void WatchVideo();
  void CloseAtOnce();
  void LeavePopup();
  void ShowTileMarks();
  void ShowCollectedState();
  static void EnableMainMenu(bool pEnable);
  static void PayVideoReward(int pCoins);

  int miCoinsRewarded = 0;
  int miDayShown = 0;
  int miShownSecondsLeft = -1;  // the countdown last written (-1: the come-back line is hidden)
  // The coins the video asked for pays (the day offered when "WatchVideo" was pressed).
  static int sVideoCoins;
};
