/*
 * Moves one value of a material, its main colour or a named float, from what it holds when the
 * action runs to an end value. Both actions work alike: the factory stores the inputs, capture()
 * takes the start and the difference, and setCompletion() writes the blend straight into the
 * material object, so whatever else uses that object shows the change too. With a null material
 * nothing is read or written, but skipAction() still calls OnActionComplete().
 */
#include "actions/material.h"

namespace QMFramework::CAction {

std::shared_ptr<CChangeMaterialColorTo> CChangeMaterialColorTo::ChangeColor(engine::MaterialPtr pMaterial,
                                                                            engine::Color pEndColor, float pDuration) {
  std::shared_ptr<CChangeMaterialColorTo> a(new CChangeMaterialColorTo());
  a->actionWith(std::move(pMaterial), pEndColor, pDuration);
  return a;
}

void CChangeMaterialColorTo::actionWith(engine::MaterialPtr pMaterial, engine::Color pEndColor, float pDuration) {
  mTargetMaterial = std::move(pMaterial);
  mEndColor = pEndColor;
  _Duration = pDuration;
}

void CChangeMaterialColorTo::capture() {
  if (mTargetMaterial) mStartColor = mTargetMaterial->color;
  mColorDiff = mEndColor - mStartColor;
  mbCaptured = true;
}

void CChangeMaterialColorTo::runAction() {
  capture();
  startOrSkip();
}

void CChangeMaterialColorTo::skipAction() {
  // After a run has begun the start is already fixed; reading it again here would take a
  // half-faded colour as the start.
  if (!mbCaptured) capture();
  setCompletion(1);
  OnActionComplete();
}

void CChangeMaterialColorTo::setCompletion(float p) {
  mCurColor = p == 1 ? mEndColor : mStartColor + mColorDiff * p;
  if (mTargetMaterial) mTargetMaterial->color = mCurColor;
}

// ---- CChangeShaderParamTo ----------------------------------------------------------------

std::shared_ptr<CChangeShaderParamTo> CChangeShaderParamTo::ChangeParameterOf(engine::MaterialPtr pTargetMaterial,
                                                                              std::string pParameter, float pfTo,
                                                                              float pDuration) {
  std::shared_ptr<CChangeShaderParamTo> a(new CChangeShaderParamTo());
  a->actionWith(std::move(pTargetMaterial), std::move(pParameter), pfTo, pDuration);
  return a;
}

void CChangeShaderParamTo::actionWith(engine::MaterialPtr pTargetMaterial, std::string pParameter, float pfTo,
                                      float pDuration) {
  mTargetMaterial = std::move(pTargetMaterial);
  msParameter = std::move(pParameter);
  mfTo = pfTo;
  _Duration = pDuration;
}

void CChangeShaderParamTo::capture() {
  // Read at run time, so a value set on the material since the factory call is the one the move
  // starts from.
  if (mTargetMaterial) mfFrom = mTargetMaterial->getFloat(msParameter);
  mfDiff = mfTo - mfFrom;
  mbCaptured = true;
}

void CChangeShaderParamTo::runAction() {
  capture();
  startOrSkip();
}

void CChangeShaderParamTo::skipAction() {
  if (!mbCaptured) capture();
  setCompletion(1);
  OnActionComplete();
}

void CChangeShaderParamTo::setCompletion(float p) {
  const float change = mfDiff * p;
  // From 0.2 to 0.8 the difference is 0.6, so p = 0.5 writes 0.5; p = 1 writes mfTo itself,
  // without rounding.
  mfCur = p == 1 ? mfTo : mfFrom + change;
  if (mTargetMaterial) mTargetMaterial->setFloat(msParameter, mfCur);
}

}  // namespace QMFramework::CAction
