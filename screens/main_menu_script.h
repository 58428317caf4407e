// MainMenuScript: the home screen "MainMenu_Android" (main manager): Arcade and Time Attack,
// the store, the free-coins claim (its button shows whether the hourly bonus is ready), daily
// rewards, settings, credits, achievements, leaderboard, more games, and in one build a quit
// button. Reached through the static instance by the bonus timer, the store and settings.
#pragma once

#include "screens/hoop_screen.h"
#include "screens/screen_fields.h"

#include "gui/curve_animations.h"

#include "engine/ui/button.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

class MainMenuScript : public HoopScreen {
 public:
  static engine::Ref<MainMenuScript> instance;

  MainMenuScript();

  engine::Ref<engine::Text> _TeCoins;
  engine::Ref<engine::Text> _TeClaimText;
  engine::Ref<engine::Button> _ClaimButton;
  // Applied to the claim button; its pressed sprite follows the claim state.
  engine::SpriteState _SpClaimState;
  std::string _claimGreenN, _claimGreenP;    // a claim is ready
  std::string _claimYellowN, _claimYellowP;  // waiting for the bonus
  // The canvas draws an unknown sprite as a plain shape of the image's colour; these keep the
  // two states apart there.
  engine::Color _ClaimGreenColor{0.22f, 0.78f, 0.33f, 1};
  engine::Color _ClaimYellowColor{1.0f, 0.76f, 0.12f, 1};
  engine::ObjectRef _GoMoreGames, _GoAchiveBtn, _GoLeaderBtn;  // hidden in the Custom builds
  engine::ObjectRef _BackToMenuBtn;                             // only in the CustomWithQuit build
  engine::Ref<AnimationWithCurves_UI> _AWCArcade, _AWCTime, _AWCShop, _AWCFreeCoins;

  static constexpr float kReadyFontSize = 32;
  static constexpr float kWaitingFontSize = 24;

  static const ScreenFields<MainMenuScript>& Fields();
  // The settings screen this build opens.
  static std::string SettingsScreenName();

  void ClaimButtonState(bool pReady);
  void EnabledClaimButton() { ClaimButtonState(true); }
  void OnEnableUIInteractions() { SetEnable(true); }
  void OnDisableUIInteractions() { SetEnable(false); }

  void onEnable() override;
  void start() override;

 protected:
  void OnItem(const std::string& pName) override;
  void OnBack() override;

 private:
  void StopButtonAnimations();
  void StartMode(int pMode);
};
