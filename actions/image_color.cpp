/*
 * Fades an image's colour to an end colour. The factories just store the target, end colour and
 * duration; the start colour is read by capture() when the action runs, so it is the colour the
 * image has then. setCompletion() blends between the two, and skipping goes straight to the end.
 */
#include "actions/image_color.h"

namespace QMFramework::CAction {

std::shared_ptr<CImageColorTo> CImageColorTo::ChangeColorTo(engine::Image* pImage, engine::Color pEndColor,
                                                            float pDuration) {
  // The constructor is protected, so std::make_shared could not call it; new inside a member can.
  std::shared_ptr<CImageColorTo> a(new CImageColorTo());
  a->actionWith(pImage, pEndColor, pDuration);
  return a;
}

void CImageColorTo::actionWith(engine::Image* pImage, engine::Color pEndColor, float pDuration) {
  mTargetImage = pImage;
  mEndColor = pEndColor;
  _Duration = pDuration;
}

void CImageColorTo::capture() {
  if (engine::Image* image = mTargetImage.get()) mStartColor = image->color;
  mColorDiff = mEndColor - mStartColor;
  mbCaptured = true;
}

void CImageColorTo::runAction() {
  capture();
  startOrSkip();
}

void CImageColorTo::skipAction() {
  if (!mbCaptured) capture();
  setCompletion(1);
  OnActionComplete();
}

void CImageColorTo::setCompletion(float p) {
  // A channel going from 0.2 to 1.0 is 0.6 at p = 0.5. At 1 the end colour is used as is, since
  // start + (end - start) can be off by a rounding error.
  mCurColor = p == 1 ? mEndColor : mStartColor + mColorDiff * p;
  if (engine::Image* image = mTargetImage.get()) image->color = mCurColor;
}

std::shared_ptr<CChangeGUITextureColorTo> CChangeGUITextureColorTo::ChangeColor(engine::Image* pGUITexture,
                                                                                engine::Color pEndColor,
                                                                                float pDuration) {
  std::shared_ptr<CChangeGUITextureColorTo> a(new CChangeGUITextureColorTo());
  a->actionWith(pGUITexture, pEndColor, pDuration);
  return a;
}

}  // namespace QMFramework::CAction
