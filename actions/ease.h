// Eases: actions that wrap one inner action and reshape how its linear completion becomes the
// completion it applies. An ease keeps no clock of its own; it forwards steps to the inner
// action and completes when the inner action does.
#pragma once

#include "actions/action.h"

#include "engine/core/curve.h"

namespace QMFramework::CAction {

enum class EaseType : int { EaseIn = 0, EaseOut = 1, EaseInOut = 2 };

// The kinds of ease (for tools and content; no operation takes it).
enum class EaseActionType : int { EaseNone = 0, EaseNormal = 1, EaseCubic = 2, EaseExponential = 3, EaseElastic = 4 };

class CEaseAction : public CAction {
 public:
  void setInnerAction(CActionPtr pInnerAction);

  void Update(float dt) override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;
  // The completion to apply for the linear completion pValue.
  virtual float Evaluate(float pValue);

 protected:
  CEaseAction() = default;
  void OnInternalCallBack(CAction& pAction) override;
  // The ease's own ease (when it is wrapped by another) reshapes the result once more.
  float chained(float pValue) const;
  // Attach to the inner action, take its completion hook and run it.
  void startInner();

  CActionPtr mInnerAction;

 private:
  uint32_t miCompletions = 0;  // completions reported by the inner action
};

// Linear: applies the completion unchanged.
class CEaseNone : public CEaseAction {
 public:
  static std::shared_ptr<CEaseNone> EaseWith(CActionPtr pAction);
  void runAction() override;
  float Evaluate(float pValue) override;

 protected:
  CEaseNone() = default;
};

// Applies the curve's value at the completion (a curve above 1 overshoots the target).
class CEaseWRTCurve : public CEaseAction {
 public:
  static std::shared_ptr<CEaseWRTCurve> EaseWith(CActionPtr pAction, engine::Curve pCurve);
  void runAction() override;
  float Evaluate(float pValue) override;

 protected:
  CEaseWRTCurve() = default;
  engine::Curve mCurve;
};

// Power ease whose exponent is 1 / duration: a 1 s action linear, 0.5 s quadratic, 0.25 s quartic.
class CEaseCubic : public CEaseAction {
 public:
  static std::shared_ptr<CEaseCubic> EaseWith(CActionPtr pAction, EaseType pEaseType);
  void runAction() override;
  float Evaluate(float pValue) override;

 protected:
  CEaseCubic() = default;
  EaseType meEaseType = EaseType::EaseInOut;
  float mfInverseRate = 1;
};

class CEaseExponential : public CEaseAction {
 public:
  static std::shared_ptr<CEaseExponential> EaseWith(CActionPtr pAction, EaseType pEaseType);
  void runAction() override;
  float Evaluate(float pValue) override;

 protected:
  CEaseExponential() = default;
  EaseType meEaseType = EaseType::EaseInOut;
};

class CEaseElastic : public CEaseAction {
 public:
  static std::shared_ptr<CEaseElastic> EaseWith(CActionPtr pAction, EaseType pEaseType);
  static std::shared_ptr<CEaseElastic> EaseWith(CActionPtr pAction, EaseType pEaseType, float pfPeriod);
  void runAction() override;
  float Evaluate(float pValue) override;

 protected:
  CEaseElastic() = default;
  EaseType meEaseType = EaseType::EaseInOut;
  float mfPeriod = 0.3f;
};

}  // namespace QMFramework::CAction
