// Two tiny components scene objects carry so that animation and UI events can sound:
// ballTapSound (the shooter's dribble event) and ButtonSound (a UI press).
#pragma once

#include "engine/core/component.h"
#include "engine/scene3d/animation.h"

class ballTapSound : public engine::Component, public engine::AnimationEventReceiver {
 public:
  // The dribble clips' event that means the ball touched the floor.
  static constexpr const char* kTapEvent = "OnTapBounce";
  // The ball tap at 0.3 of the effect volume.
  void TapSound();
  void onAnimationEvent(const engine::AnimationEvent& e) override;
};

class ButtonSound : public engine::Component {
 public:
  // The click, only when the primary pointer went down in this frame.
  void ButtonClickSound();
};

// Lets UI templates bind "ButtonSound.ButtonClickSound" to their events.
void RegisterSoundTemplateMethods();
