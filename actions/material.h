// Material actions: CChangeMaterialColorTo fades a material's main colour, CChangeShaderParamTo
// moves one named float of a material (a cut-off, a rim width ...) to a value. For a renderer's
// own instance pass its drawMaterial() after material() has made the instance.
#pragma once

#include "actions/action.h"

#include "engine/scene3d/material.h"

#include <string>

namespace QMFramework::CAction {

class CChangeMaterialColorTo : public CAction {
 public:
  static std::shared_ptr<CChangeMaterialColorTo> ChangeColor(engine::MaterialPtr pMaterial, engine::Color pEndColor,
                                                             float pDuration);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;

 protected:
  CChangeMaterialColorTo() = default;
  void actionWith(engine::MaterialPtr pMaterial, engine::Color pEndColor, float pDuration);
  void capture();

  engine::MaterialPtr mTargetMaterial;
  engine::Color mStartColor{0, 0, 0, 0};
  engine::Color mEndColor{0, 0, 0, 0};
  engine::Color mCurColor{0, 0, 0, 0};
  engine::Color mColorDiff{0, 0, 0, 0};
  bool mbCaptured = false;
};

class CChangeShaderParamTo : public CAction {
 public:
  static std::shared_ptr<CChangeShaderParamTo> ChangeParameterOf(engine::MaterialPtr pTargetMaterial,
                                                                 std::string pParameter, float pfTo, float pDuration);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;

 protected:
  CChangeShaderParamTo() = default;
  void actionWith(engine::MaterialPtr pTargetMaterial, std::string pParameter, float pfTo, float pDuration);
  void capture();

  engine::MaterialPtr mTargetMaterial;
  std::string msParameter = "CutOff";
  float mfFrom = 0;
  float mfTo = 1;
  float mfDiff = 0;
  float mfCur = 0;
  bool mbCaptured = false;
};

}  // namespace QMFramework::CAction
