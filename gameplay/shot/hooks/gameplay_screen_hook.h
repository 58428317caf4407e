// What play asks of the gameplay screen (GamePlayScript) while it exists: the quick-shot
// bar, the streak and miss captions, the goal captions to choose from, the counter pulses,
// the cancel marker and its edge arrows, and the pause entry. The screen connects itself when
// it is created, bounded by its own life, so "the gameplay screen exists" is Connected().
#pragma once

#include "engine/core/math.h"
#include "gameplay/shot/hooks/hook_slot.h"

#include <string>
#include <vector>

namespace engine {
class Image;
}

// The counters' pulse animations (_AWCScore, _AWCBalls, _AWCCombos, _AWCCoins).
enum class eCounterPulse { Score, Balls, Combos, Coins };

// The cancel marker's arrows (_ImgCancelLeft, _ImgCancelTop, _ImgCancelRight, _ImgCancelDown).
enum class eCancelEdge { Left, Top, Right, Down };

class GameplayScreenHook {
 public:
  virtual ~GameplayScreenHook() = default;
  // GamePlayScript.SetQuickBar: shows or hides the fill bar and its background.
  virtual void SetQuickBar(bool show) = 0;
  // _ImgFillBarImage, the quick-shot bar whose fill is the quick-shot window (may be null).
  virtual engine::Image* FillBarImage() = 0;
  // _TeScoreOncombos and _TeGoalParticleText.
  virtual void SetScoreOnCombos(const std::string& text) = 0;
  virtual void SetGoalParticleText(const std::string& text) = 0;
  // _PerfectText and _NormalText: captions for a perfect and a normal goal.
  virtual const std::vector<std::string>& PerfectTexts() = 0;
  virtual const std::vector<std::string>& NormalTexts() = 0;
  // Starts one counter's pulse animation.
  virtual void Pulse(eCounterPulse which) = 0;
  // _TeCoins: coins earned in this game.
  virtual void SetCoinsText(const std::string& text) = 0;
  // Activates _GoCancelIMG at that world point (on the canvas camera's ray through the pointer)
  // and starts its curve animation.
  virtual void ShowCancelMarker(const engine::Vec3& worldPosition) = 0;
  // Stops the marker's animation, deactivates it and switches off every arrow that is on.
  virtual void HideCancelMarker() = 0;
  // Lights one arrow of the cancel marker.
  virtual void LightCancelEdge(eCancelEdge edge) = 0;
  // GamePlayScript.PauseButtonClicked (opens "Pause", then BBGameManager.OnPauesEvent).
  virtual void PauseButtonClicked() = 0;
  // OnEnableUIInteractions / OnDisableUIInteractions.
  virtual void SetUIInteractions(bool on) = 0;

  static inline HookSlot<GameplayScreenHook> sCurrent{"GamePlayScript (GameplayScreenHook)"};
};
