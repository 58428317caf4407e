// GamePlayScript: the screen "Gameplay" (main manager) shown while a game is in play: score,
// streak, balls or time left, goals, coins earned, the quick-shot bar, the pause button and the
// edge-cancel marker. It sets the game state to GamePlay when it opens and leads to "Pause".
#pragma once

#include "gameplay/shot/hooks/gameplay_screen_hook.h"

#include "gui/curve_animations.h"
#include "gui/gui_items_manager_extended.h"

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <string>
#include <vector>

class GamePlayScript : public GuiItemsManagerExtended, public GameplayScreenHook {
 public:
  static engine::Ref<GamePlayScript> _sInstance;

  GamePlayScript();

  // Template fields.
  engine::Ref<engine::Text> _TeCombos;         // current streak (registered)
  engine::Ref<engine::Text> _TeScore;          // current score (registered)
  engine::Ref<engine::Text> _TeBallsRemains;   // balls or time left (registered)
  engine::Ref<engine::Text> _TeGamePlaytext;   // mode label ("Balls Left " / "Time Left ")
  engine::Ref<engine::Text> _TeBasket;         // goals made (registered)
  engine::Ref<engine::Text> _TeCoins;          // coins earned in this game
  engine::Ref<engine::Text> _TeGoalParticleText;  // miss caption (the scoring writes it)
  engine::Ref<engine::Text> _TeScoreOncombos;     // streak caption (the scoring writes it)
  engine::Ref<engine::Image> _ImgFillBarImage;    // quick-shot bar; its fill is the quick-shot window
  engine::Ref<engine::Image> _ImgFillBarBG;
  std::vector<std::string> _NormalText;   // captions for a normal goal (one at random)
  std::vector<std::string> _PerfectText;  // captions for a perfect goal
  engine::ObjectRef _GoPauseButton;       // hidden while a score pop-up or the pause screen shows
  engine::Ref<AnimationWithCurves_UI> _AWCScore, _AWCBalls, _AWCCombos, _AWCCoins;  // counter pulses
  engine::Ref<engine::Image> _ImgCancelLeft, _ImgCancelRight, _ImgCancelTop, _ImgCancelDown;
  engine::ObjectRef _GoCancelIMG;  // the edge-cancel marker

  void OnSelectedEvent(GUIItem* pItem) override;
  void OnBackButtonPressed() override;
  // The pause button was touched: that touch must not start a flick.
  void OnPauseClicked();
  // Opens "Pause" on the sub manager and freezes play.
  void PauseButtonClicked() override;
  void OnEnableUIInteractions() { SetEnable(true); }
  void OnDisableUIInteractions() { SetEnable(false); }
  // Shows or hides the quick-shot bar and its background (each only if present).
  void SetQuickBar(bool pShow) override;

  // What play asks of the screen while it exists (GameplayScreenHook).
  engine::Image* FillBarImage() override { return _ImgFillBarImage.get(); }
  void SetScoreOnCombos(const std::string& pText) override;
  void SetGoalParticleText(const std::string& pText) override;
  const std::vector<std::string>& PerfectTexts() override { return _PerfectText; }
  const std::vector<std::string>& NormalTexts() override { return _NormalText; }
  void Pulse(eCounterPulse pWhich) override;
  void SetCoinsText(const std::string& pText) override;
  // The marker goes to the screen point under that world point of the canvas camera.
  void ShowCancelMarker(const engine::Vec3& pWorldPosition) override;
  void HideCancelMarker() override;
  void LightCancelEdge(eCancelEdge pEdge) override;
  void SetUIInteractions(bool pOn) override { SetEnable(pOn); }

  // How long a miss or streak caption stays on show.
  static constexpr double kCaptionSeconds = 1.2;

  void awake() override;
  void start() override;
  void onEnable() override;
  void onDestroy() override;

 private:
  void Pause(bool pFromBackKey);
  AnimationWithCurves_UI* PulseOf(eCounterPulse pWhich) const;
  // A caption the scoring writes shows for a moment and is then cleared, so that a miss or a
  // streak line never lingers over the next aim.
  void ShowCaption(const engine::Ref<engine::Text>& pText, const std::string& pValue, engine::TimerId& pTimer);

  // Each counter's look at rest, taken before its first pulse: every pulse starts from it, so
  // pulses that follow each other quickly never add up.
  engine::Vec3 mRestScale[4] = {engine::Vec3(1), engine::Vec3(1), engine::Vec3(1), engine::Vec3(1)};
  bool mRestTaken[4] = {false, false, false, false};
  engine::TimerId mComboCaptionTimer = 0, mGoalCaptionTimer = 0;
};
