// Timing and callback actions: CDelayTime only waits; CCallFunc and CCallFuncWithObj call back
// into game code and complete at once; CCompletionFromTo reports a value running from one number
// to another over its duration.
#pragma once

#include "actions/action.h"

#include "engine/core/object.h"

#include <functional>

namespace QMFramework::CAction {

// Waits for its duration. It keeps its completion after finishing, so running the same delay
// again completes it on its first step.
class CDelayTime : public CAction {
 public:
  static std::shared_ptr<CDelayTime> Delay(float pDuration);
  CActionPtr reverseAction() override;

 protected:
  CDelayTime() = default;
};

class CCallFunc : public CAction {
 public:
  using CallBack = std::function<void()>;
  static std::shared_ptr<CCallFunc> CallBackWith(CallBack pCompletionCallBack);

  void runAction() override;
  void skipAction() override;

 protected:
  CCallFunc() = default;
  void actionWithCallBack(CallBack pCompletionCallBack);

  CallBack animationCompleteCallBack;
};

// Calls back with a scene object (null once that object is destroyed). Built by subclasses.
class CCallFuncWithObj : public CAction {
 public:
  using CallBack = std::function<void(engine::GameObject*)>;

  void runAction() override;
  void skipAction() override;

 protected:
  CCallFuncWithObj() = default;
  void actionWithCallBack(CallBack pCompletionCallBack, engine::GameObject* pObject);

  CallBack animationCompleteCallBack;
  engine::Ref<engine::GameObject> mObject;
};

class CCompletionFromTo : public CAction {
 public:
  using CallBack = std::function<void(float)>;
  static std::shared_ptr<CCompletionFromTo> Completion(float pDuration, float pfInitialValue, float pfFinalValue,
                                                       CallBack pCompletionCallBack);

  void runAction() override;
  void setCompletion(float pfCompletion) override;
  CActionPtr reverseAction() override;

 protected:
  CCompletionFromTo() = default;

  CallBack animationCompleteCallBack;
  float miInitialValue = 0;
  float miFinalValue = 0;
  float miDiffValue = 0;
  float miCurValue = 0;
};

}  // namespace QMFramework::CAction
