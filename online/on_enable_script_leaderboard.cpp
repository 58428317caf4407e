/*
 * Runs lists of callbacks when the component is enabled, after DelayTime, and when it is disabled.
 * mStart holds the pending delay, so InvokeStart can restart it and onDisable can drop it.
 */
#include "online/on_enable_script_leaderboard.h"

#include "engine/core/object.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene3d/animation.h"

void OnEnableScriptLeaderboard::Fire(const Event& pEvent) {
  // A copy: a handler may change the list it was called from.
  const Event calls = pEvent;
  for (const auto& f : calls)
    if (f) f();
}

void OnEnableScriptLeaderboard::onEnable() { InvokeStart(); }

void OnEnableScriptLeaderboard::InvokeStart() {
  cancelInvoke(mStart);
  engine::Ref<OnEnableScriptLeaderboard> self(this);
  mStart = invoke(DelayTime > 0 ? DelayTime : 0, [self] {
    if (OnEnableScriptLeaderboard* me = self.get()) {
      // Cleared before the handlers run: one that calls InvokeStart stores a new timer id here,
      // and clearing afterwards would lose it.
      me->mStart = 0;
      Fire(me->InvokeFunc);
    }
  });
}

void OnEnableScriptLeaderboard::onDisable() {
  // Hidden before its time: the delayed event does not come.
  cancelInvoke(mStart);
  mStart = 0;
  Fire(InvokeDisFunc);
}

void OnEnableScriptLeaderboard::OnCompleteScene() { Fire(OnAnimCompleteEvent); }

void OnEnableScriptLeaderboard::RigidBodyOn() {
  engine::Ref<OnEnableScriptLeaderboard> self(this);
  invoke(0.5, [self] {
    OnEnableScriptLeaderboard* me = self.get();
    if (!me) return;
    if (auto* body = me->gameObject().getComponent<engine::RigidBody>()) body->setKinematic(false);
    if (auto* anim = me->gameObject().getComponent<engine::Animation>()) anim->setEnabled(true);
  });
}

// Destroys nothing: the component is switched off and the object stays.
void OnEnableScriptLeaderboard::DestroyObject() { setEnabled(false); }
