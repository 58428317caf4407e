// Drives the quick-shot bar: fills its image towards a target, then drains it to empty in the
// current quick-shot window (DataHandler._fFillBarReduceTime); at empty it hides the bar and
// removes itself. It runs only while a game is in play and not paused, and an object whose
// image was taken away removes itself at its next frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
}

class QuickShotFill : public engine::Component {
 public:
  engine::Ref<engine::Image> mProgressImage;
  float mTargetValue = 0;
  float mCurrentValue = 0;
  float mSpeed = 0;  // fill units per second

  // Image, target and speed; the current value becomes the image's present fill.
  void CFillProgressAmountTo(engine::Image* image, float targetValue, float speed);
  void Detach() { mProgressImage.reset(); }

 protected:
  void update() override;
};
