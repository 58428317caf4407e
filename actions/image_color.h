// Colour actions on a UI image: CImageColorTo and CChangeGUITextureColorTo fade the image's
// colour to an end colour (the two differ only in their factory's name).
#pragma once

#include "actions/action.h"

#include "engine/core/ref.h"
#include "engine/ui/image.h"

namespace QMFramework::CAction {

class CImageColorTo : public CAction {
 public:
  static std::shared_ptr<CImageColorTo> ChangeColorTo(engine::Image* pImage, engine::Color pEndColor, float pDuration);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;

 protected:
  CImageColorTo() = default;
  void actionWith(engine::Image* pImage, engine::Color pEndColor, float pDuration);
  void capture();

  engine::Ref<engine::Image> mTargetImage;
  engine::Color mStartColor{0, 0, 0, 0};
  engine::Color mEndColor{0, 0, 0, 0};
  engine::Color mCurColor{0, 0, 0, 0};
  engine::Color mColorDiff{0, 0, 0, 0};
  bool mbCaptured = false;
};

class CChangeGUITextureColorTo : public CImageColorTo {
 public:
  static std::shared_ptr<CChangeGUITextureColorTo> ChangeColor(engine::Image* pGUITexture, engine::Color pEndColor,
                                                               float pDuration);

 protected:
  CChangeGUITextureColorTo() = default;
};

}  // namespace QMFramework::CAction
