// A small scene helper: runs its event lists a set time after its object is shown and when it is
// hidden, and offers a few one-off actions a panel's animation can call at its end.
#pragma once

#include "engine/core/component.h"

#include <functional>
#include <vector>

class OnEnableScriptLeaderboard : public engine::Component {
 public:
  using Event = std::vector<std::function<void()>>;
  float DelayTime = 0;  // seconds after the object is shown
  Event InvokeFunc;     // DelayTime seconds after shown
  Event InvokeDisFunc;  // when hidden
  Event OnAnimCompleteEvent;

  void onEnable() override;
  void onDisable() override;

  void InvokeStart();
  void OnCompleteScene();
  // Half a second later the object's rigid body starts falling freely and its animation plays.
  void RigidBodyOn();
  void DestroyObject();

 private:
  static void Fire(const Event& pEvent);
  engine::TimerId mStart = 0;
};
