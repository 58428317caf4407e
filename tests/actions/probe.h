// Test helpers: an action that records every completion it is asked to apply, a component that
// runs a function once in its frame update, and a counter of steps to completion.
#pragma once

#include "actions/action.h"

#include "engine/core/component.h"

#include <functional>
#include <memory>
#include <vector>

namespace hvtest {

using QMFramework::CAction::ActionState;
using QMFramework::CAction::CAction;

class Probe : public CAction {
 public:
  // resetOnRun: start from completion 0 like the property actions; otherwise keep the base
  // behaviour (a delay keeps its completion between runs).
  static std::shared_ptr<Probe> Make(float duration, bool resetOnRun = true) {
    std::shared_ptr<Probe> p(new Probe());
    p->_Duration = duration;
    p->resetOnRun_ = resetOnRun;
    return p;
  }

  void runAction() override {
    ++runs;
    if (resetOnRun_)
      startOrSkip();
    else
      CAction::runAction();
  }
  void setCompletion(float p) override { applied.push_back(p); }
  float completion() const { return mfCompletion; }
  float last() const { return applied.empty() ? -1.0f : applied.back(); }

  std::vector<float> applied;
  int runs = 0;
  int completions = 0;

 protected:
  Probe() = default;
  void OnActionComplete() override {
    ++completions;
    CAction::OnActionComplete();
  }

 private:
  bool resetOnRun_ = true;
};

// Steps a started action with dt until it stops running; the number of steps (or -1 past limit).
inline int stepsUntilDone(CAction& a, float dt, int limit = 100000) {
  for (int i = 1; i <= limit; ++i) {
    a.Update(dt);
    if (a.State() != ActionState::ActionRun) return i;
  }
  return -1;
}

// Runs fn once, from its first frame update.
class OnFirstUpdate : public engine::Component {
 public:
  explicit OnFirstUpdate(std::function<void()> fn) : fn_(std::move(fn)) {}
  void update() override {
    if (!fn_) return;
    auto fn = std::move(fn_);
    fn_ = nullptr;
    fn();
  }

 private:
  std::function<void()> fn_;
};

}  // namespace hvtest
