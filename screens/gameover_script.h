// GameoverScript: the screen "Gameover" (main manager): the results of the game, the best score,
// the coins earned (credited at once) and the score bonus bar, whose tier grants 20, 40, 80 or
// 200 extra coins through the hub's coin flight; share, leaderboard, retry and back to the menu.
#pragma once

#include "screens/hoop_screen.h"
#include "screens/screen_fields.h"

#include "gui/curve_animations.h"

#include "engine/core/routine.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

#include <array>

class GameoverScript : public HoopScreen {
 public:
  engine::Ref<engine::Text> _TeGamoOverTitle;
  engine::Ref<engine::Text> _TeTotalBalls, _TeWastedBalls, _TeBasket, _TeCombos, _TeScore;
  engine::Ref<engine::Text> _TeCoins;        // stored coins; where the coin flights land
  engine::Ref<engine::Text> _TeCoinsGained;  // coins earned in this game
  engine::Ref<engine::Text> _TeBestScore, _HighScoreText;
  engine::Ref<engine::Slider> _BonusScoreSlider;
  engine::ObjectRef _GoBarParticle, _GoBarStarParticle;  // hidden until the bar passes the first tier
  engine::ObjectRef _GoHighScoreParticle;
  engine::ObjectRef SatsANim;  // shown for a score of 1000 or more
  engine::Ref<AnimationWithCurves_UI> _AwUI20Coins, _AwUI40Coins, _AwUI80Coins, _AwUI200Coins;
  engine::Ref<engine::Text> _TeScoreBonus2, _TeScoreBonus3, _TeScoreBonus4, _TeScoreBonus5;
  engine::Ref<engine::Text> _TeCoins1, _TeCoins2, _TeCoins3, _TeCoins4;
  engine::Ref<engine::Text> _TeMoveScoreBonus1;  // flies from the reached tier to _TeCoins
  engine::Ref<AnimationWithCurves_UI> _AWCHighScore, _AWCMainMenu, _AWCRetry, _AWCShare, _AwcLeaderBoard;
  engine::ObjectRef _GoGameDetails;
  engine::ObjectRef _ShareButton, _BtnLeaderBoard;  // hidden in the Custom builds

  // RGB 255, 235, 4.
  static constexpr engine::Color kTierColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
  // Rendering layers of the bar effects: hidden, shown.
  static constexpr int kHiddenLayer = 8;
  static constexpr int kShownLayer = 5;
  static constexpr float kFlightSpeed = 12;
  static constexpr int kFlightSteps = 2;

  static const ScreenFields<GameoverScript>& Fields();

  // Bar state, for the screen's own readers.
  float CoinsCollected() const { return mfCoinsCollected; }
  float BarTarget() const { return mfslidervalue; }
  float BarValue() const { return mSliderActualValue; }
  int TierCoins() const { return mfBonusScoreCoins; }
  bool BarFinished() const { return mbBarFinished; }

  void start() override;

 protected:
  void OnItem(const std::string& pName) override;
  void OnBack() override;

 private:
  void OnEntryAnimationCompleted();
  engine::Routine BonusBar();
  void GrantTier(int pTier);
  void StopButtonAnimations();
  void LeaveForLoading();
  void SetBarEffectsLayer(int pLayer);
  // The stored best of the mode just played (Arcade when _siGameState is 1).
  int StoredBestOfMode() const;
  float Score() const;

  float mfCoinsCollected = 0;
  float mfslidervalue = 0;
  float mSliderActualValue = 0;
  int mfBonusScoreCoins = 0;
  std::string mStrButtonName;
  bool mISAddAlreadyShown = false;  // leaving uses ad index 1 while this is false
  bool mbBarFinished = false;
};
