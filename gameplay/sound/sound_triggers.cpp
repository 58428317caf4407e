/*
 * Forwards animation events and UI presses to the current sound handler, and does nothing while no
 * handler exists. The UI route goes through a method registered by name, which finds the
 * ButtonSound on the target object.
 */
#include "gameplay/sound/sound_triggers.h"

#include "gameplay/sound/sound_handler.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_template.h"

void ballTapSound::TapSound() {
  if (SoundHandler* s = SoundHandler::instance.get()) s->PlayOneShotClipBallTap(0.3f);
}

void ballTapSound::onAnimationEvent(const engine::AnimationEvent& e) {
  // Both the clip's event name and the method's own name are accepted.
  if (e.function == kTapEvent || e.function == "TapSound") TapSound();
}

void ButtonSound::ButtonClickSound() {
  if (!world().input().pointerDown()) return;
  if (SoundHandler* s = SoundHandler::instance.get()) s->PlayOneShotClip(ePlayClip::ButtonClick);
}

void RegisterSoundTemplateMethods() {
  engine::UiTemplateRegistry::instance().registerMethod(
      "ButtonSound.ButtonClickSound", [](engine::GameObject& target, const engine::UiArg&) {
        auto* b = target.getComponent<ButtonSound>();
        // Returning false tells the registry that the target carries no ButtonSound, so the call
        // was not handled.
        if (!b) return false;
        b->ButtonClickSound();
        return true;
      });
}
