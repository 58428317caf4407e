// CAction: the base of every timed action. An action keeps its own linear completion (advanced
// by the steps it is given), may carry an ease that reshapes that completion, and tells one owner
// (a composite, an ease or the runner) when it completes. Actions never advance by themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace QMFramework::CAction {

enum class ActionState : int {
  ActionNotRunning = 0,  // never run, or completed
  ActionRun = 1,         // steps advance it
  ActionPause = 2,       // steps are ignored
};

class CAction;
class CEaseAction;
using CActionPtr = std::shared_ptr<CAction>;
using CEaseActionPtr = std::shared_ptr<CEaseAction>;

class CAction : public std::enable_shared_from_this<CAction> {
 public:
  // The completion hook of whoever owns this action; receives the completed action.
  using internalCallBack = std::function<void(CAction&)>;

  CAction(const CAction&) = delete;
  CAction& operator=(const CAction&) = delete;

  // Length in seconds.
  float _Duration = 1;

  // Replaces the completion hook (one hook at a time).
  void InternalCallBack(internalCallBack pCallBack);
  ActionState State() const { return meState; }

  virtual void Update(float dt);
  virtual void runAction();
  virtual void pauseAction();
  virtual void resumeAction();
  virtual void skipAction();
  // Absolute actions apply start + difference * completion, and their end value itself at
  // completion 1, so that an action ends exactly on its end value.
  virtual void setCompletion(float pfCompletion);
  virtual void setTimeModifier(float pfModifier);
  virtual CActionPtr reverseAction();
  // The ease is not owned by the action: it normally wraps the action and outlives its run.
  virtual bool setEase(CEaseActionPtr pEase);

 protected:
  CAction() = default;

  virtual void PerformAction();
  virtual void OnActionComplete();
  virtual void OnInternalCallBack(CAction& pAction);

 public:
  // Declared after the operations so that they keep their slot order.
  virtual ~CAction() = default;

 protected:
  // Points pChild's completion hook at this action's OnInternalCallBack. The hook holds this
  // action weakly, so a child never keeps its owner alive.
  void adopt(CAction& pChild);
  // The common start of the property actions: a positive duration runs from completion 0;
  // anything else skips to the end at once. True when the action now runs.
  bool startOrSkip();
  // The attached ease, or null.
  CEaseActionPtr ease() const { return mEase.lock(); }

  std::weak_ptr<CEaseAction> mEase;
  float mfRate = 1;
  float mfCompletion = 0;
  float mfTimeModifier = 1;
  ActionState meState = ActionState::ActionNotRunning;

 private:
  internalCallBack internalAnimationCallBack;
  std::weak_ptr<CAction> mOwner;  // set by adopt(); replaces internalAnimationCallBack
  uint32_t miHookSerial = 0;      // changes whenever the hook is replaced
};

}  // namespace QMFramework::CAction
