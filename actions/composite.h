// Composite actions: CSequence runs its children one after another, CSpawnAction side by side,
// CRepeat runs one child a number of times (or without end). Each owns its children's
// completion hooks and steps only the children that are due.
#pragma once

#include "actions/action.h"

#include <initializer_list>
#include <vector>

namespace QMFramework::CAction {

class CSequence : public CAction {
 public:
  static std::shared_ptr<CSequence> SequenceWithActions(std::initializer_list<CActionPtr> pActionList);
  static std::shared_ptr<CSequence> SequenceWithActions(std::vector<CActionPtr> actions);

  void Update(float dt) override;
  void runAction() override;
  void pauseAction() override;
  void resumeAction() override;
  void skipAction() override;
  CActionPtr reverseAction() override;
  bool setEase(CEaseActionPtr pEase) override;

 protected:
  CSequence() = default;
  void actionWithActions(std::vector<CActionPtr> actions);
  void OnInternalCallBack(CAction& pAction) override;

  std::vector<CActionPtr> marrActions;
  int miActionIndex = 0;
  int miActionCount = 0;
};

class CSpawnAction : public CAction {
 public:
  static std::shared_ptr<CSpawnAction> SpawnWithActions(std::initializer_list<CActionPtr> pActionList);
  static std::shared_ptr<CSpawnAction> SpawnWithActions(std::vector<CActionPtr> actions);

  void Update(float dt) override;
  void runAction() override;
  void pauseAction() override;
  void resumeAction() override;
  void skipAction() override;
  CActionPtr reverseAction() override;
  bool setEase(CEaseActionPtr pEase) override;

 protected:
  CSpawnAction() = default;
  void actionWithActions(std::vector<CActionPtr> actions);
  void OnInternalCallBack(CAction& pAction) override;

  std::vector<CActionPtr> marrActions;
  int miActionIndex = 0;  // children completed in the current run
  int miActionCount = 0;

 private:
  uint32_t miRunSerial = 0;  // changes on every run, so a step can tell it was restarted
};

class CRepeat : public CAction {
 public:
  // pLoops > 0: that many iterations; 0: none; < 0: without end.
  static std::shared_ptr<CRepeat> Repeat(CActionPtr pAction, int pLoops);

  void Update(float dt) override;
  void runAction() override;
  void pauseAction() override;
  void resumeAction() override;
  void skipAction() override;

 protected:
  CRepeat() = default;
  void actionWithAction(CActionPtr pAction, int pLoops);
  void OnInternalCallBack(CAction& pAction) override;

  CActionPtr mInnerAction;
  int miRepeatCount = 0;          // iterations left
  int miRepeatCountRequired = 0;  // iterations asked for

 private:
  void runInner();
  bool mbRunningInner = false;  // inside runInner: a completion there asks for another pass
  bool mbRerun = false;
  bool mbDeferred = false;  // an endless repeat of an instant child: next iteration on the next step
};

}  // namespace QMFramework::CAction
