// Two small effects of the online panels: a loading bar that fills over a fixed time and then
// fires its event, and a typewriter that reveals a text one character at a time.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Slider;
class Text;
}  // namespace engine

class ImageFillController : public engine::Component {
 public:
  engine::Ref<engine::Slider> fillSlider;
  float targetFillValue = 1;
  float fillingTime = 2;
  std::vector<std::function<void()>> AfterLoading;

  void onEnable() override { ShowFill(); }
  void update() override;
  // Starts filling from 0 (also when the bar is shown).
  void ShowFill();
  // Hides the loading bar's own object.
  void ShowBanner();
  bool IsFilling() const { return isFilling; }

 private:
  float initialFillValue = 0;
  float fillSpeed = 0;
  double fillStartTime = 0;
  bool isFilling = false;
};

class TextAnimation : public engine::Component {
 public:
  float delayBetweenCharacters = 0.05f;
  engine::Ref<engine::Text> textComponent;

  void start() override;
  void onEnable() override;
  void update() override;
  const std::string& CurrentText() const { return currentText; }

 private:
  void Restart();
  std::string fullText;
  std::string currentText;
  float timeElapsed = 0;
  size_t characterIndex = 0;
  bool mbReady = false;
};

// A gentle breathing of an element's scale while enabled (the header's token icon while the
// player holds tokens); back to its own size when disabled.
class ScalePulse : public engine::Component {
 public:
  float amplitude = 0.08f;  // of the element's size, at the top of a breath
  float period = 1.4f;      // seconds a breath

  void onEnable() override { mPhase = 0; }
  void onDisable() override;
  void update() override;

 private:
  double mPhase = 0;
};
