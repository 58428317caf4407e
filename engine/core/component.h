// Base of every game behaviour attached to a scene object, with the engine's lifecycle:
// awake (created), onEnable / onDisable, start (once, before the first update), update,
// fixedUpdate (per physics step), lateUpdate, contact and trigger hooks, application
// pause / focus / quit, onDestroy.
#pragma once

#include "engine/core/contact.h"
#include "engine/core/inline_function.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <functional>

namespace engine {

class GameObject;
class Transform;
class World;

using TimerId = uint64_t;
// What a timer calls: closures of up to this size are kept in the timer itself (no allocation).
using TimerFunction = InlineFunction<void(), 128>;

class Component : public Referable {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }
  // Destroyed this frame (gone at its end).
  bool destroyPending() const { return destroyPending_; }

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void start() {}
  // The frame loop stops calling a per-frame hook that a component does not override: the
  // base versions mark themselves as not wanted the first time they run.
  virtual void update() { markUnused(kUpdateHook); }
  virtual void fixedUpdate() { markUnused(kFixedUpdateHook); }
  virtual void lateUpdate() { markUnused(kLateUpdateHook); }
  virtual void onCollisionEnter(const Contact&) {}
  virtual void onCollisionExit(const Contact&) {}
  virtual void onTriggerEnter(const Contact&) {}
  virtual void onTriggerExit(const Contact&) {}
  virtual void onApplicationPause(bool /*paused*/) {}
  // The app gained or lost the input focus (another app or the browser came in front).
  virtual void onApplicationFocus(bool /*focused*/) {}
  virtual void onApplicationQuit() {}
  virtual void onDestroy() {}

  // Timers on game time, owned by this component (gone when it is destroyed).
  TimerId invoke(double delaySeconds, TimerFunction fn);
  TimerId invokeRepeating(double delaySeconds, double intervalSeconds, TimerFunction fn);
  void cancelInvoke(TimerId id);
  void cancelAllInvokes();
  bool isInvoking() const;

  // Routines owned by this component; they stop when its object is deactivated or destroyed.
  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();
  bool isRoutineRunning(RoutineId id) const;

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable delivered and not yet matched by onDisable
  bool destroyPending_ = false;
  enum : uint8_t { kUpdateHook = 1, kFixedUpdateHook = 2, kLateUpdateHook = 4 };
  void markUnused(uint8_t hook);
  uint8_t unusedHooks_ = 0;
};

}  // namespace engine
