/*
 * Runs three per-frame effects: a slider that fills over a set time and then calls its callbacks,
 * a label that types itself out, and a size pulse. Each update() works from its own clock: real
 * time for the fill, frameDeltaTime for the typing, unscaled time for the pulse.
 */
#include "online/ui_effects.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

void ImageFillController::ShowFill() {
  if (engine::Slider* s = fillSlider.get()) s->setValue(0);
  initialFillValue = 0;
  fillStartTime = world().time().realtimeSinceStartup();
  fillSpeed = fillingTime > 0 ? (targetFillValue - initialFillValue) / fillingTime : 0;
  isFilling = true;
}

void ImageFillController::update() {
  if (!isFilling) return;
  engine::Slider* s = fillSlider.get();
  const double elapsed = world().time().realtimeSinceStartup() - fillStartTime;
  // Tested before the division below, so a fillingTime of zero finishes on the first update.
  if (elapsed >= fillingTime) {
    if (s) s->setValue(targetFillValue);
    // Cleared before the callbacks, so one that calls ShowFill() starts a fill that stays running.
    isFilling = false;
    for (auto& fn : AfterLoading)
      if (fn) fn();
    engine::log::info("SHOW OPEN");
    return;
  }
  if (s && s->value() != targetFillValue) {
    const float k = std::clamp(static_cast<float>(elapsed / fillingTime), 0.0f, 1.0f);
    s->setValue(initialFillValue + k * (targetFillValue - initialFillValue));
  }
}

void ImageFillController::ShowBanner() { gameObject().setActive(false); }

namespace {
// Length in bytes of the UTF-8 character starting at s[i].
size_t CharLength(const std::string& s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation
  // byte counts as one, so typing still advances.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  return std::min(n, s.size() - i);
}
}  // namespace

void TextAnimation::start() {
  if (!textComponent) textComponent = gameObject().getComponent<engine::Text>();
  if (engine::Text* t = textComponent.get()) fullText = t->text();
  mbReady = true;
  Restart();
}

void TextAnimation::onEnable() {
  // Before start() has captured the text, Restart() would blank the label and lose it.
  if (mbReady) Restart();
}

void TextAnimation::Restart() {
  currentText.clear();
  characterIndex = 0;
  timeElapsed = 0;
  if (engine::Text* t = textComponent.get()) t->setText("");
}

void TextAnimation::update() {
  if (!mbReady || currentText == fullText) return;
  timeElapsed += world().time().frameDeltaTime;
  if (timeElapsed <= delayBetweenCharacters) return;
  // Drops the excess: with a 0.05 delay and 0.03 frames, a character appears every 0.06.
  timeElapsed = 0;
  const size_t n = CharLength(fullText, characterIndex);
  currentText += fullText.substr(characterIndex, n);
  characterIndex += n;
  if (engine::Text* t = textComponent.get()) t->setText(currentText);
}

void ScalePulse::update() {
  mPhase += world().time().unscaledDeltaTime;
  const double t = period > 0 ? std::fmod(mPhase, period) / period : 0;
  // Amplitude 0.1 gives 1.0 at t = 0 and 1.1 at t = 0.5.
  const float s = 1.0f + amplitude * static_cast<float>(0.5 - 0.5 * std::cos(t * 2 * 3.14159265358979));
  transform().setLocalScale({s, s, 1});
}

void ScalePulse::onDisable() { transform().setLocalScale({1, 1, 1}); }
