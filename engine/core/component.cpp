/*
 * Passes timer and routine requests on to the owner's World, with `this` as the key by which they
 * are later found or cancelled. Enabling is handled here: setEnabled() pairs onEnable with
 * onDisable through enabledCalled_. These calls go through owner_, which must be set first.
 */
#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

void Component::markUnused(uint8_t hook) {
  unusedHooks_ |= hook;
  owner_->world().hookUnused();
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (on) owner_->world().componentEnabled();
  // In these states just the flag changes and no hook runs from here.
  if (!awoken_ || destroyPending_ || !owner_->activeInHierarchy()) return;
  if (on && !enabledCalled_) {
    // Set before the hook, so a setEnabled(false) made inside onEnable() still delivers
    // onDisable().
    enabledCalled_ = true;
    onEnable();
  } else if (!on && enabledCalled_) {
    enabledCalled_ = false;
    onDisable();
  }
}

TimerId Component::invoke(double delaySeconds, TimerFunction fn) {
  return world().addTimer(this, delaySeconds, -1, std::move(fn));
}
TimerId Component::invokeRepeating(double delaySeconds, double intervalSeconds, TimerFunction fn) {
  // Negative intervals become 0, which keeps them distinct from the -1 that invoke() passes.
  return world().addTimer(this, delaySeconds, intervalSeconds > 0 ? intervalSeconds : 0, std::move(fn));
}
void Component::cancelInvoke(TimerId id) { world().cancelTimer(id); }
void Component::cancelAllInvokes() { world().cancelTimersOf(this); }
bool Component::isInvoking() const { return world().hasTimersOf(this); }

RoutineId Component::startRoutine(Routine routine) { return world().startRoutine(this, std::move(routine)); }
void Component::stopRoutine(RoutineId id) { world().stopRoutine(id); }
void Component::stopAllRoutines() { world().stopRoutinesOf(this); }
bool Component::isRoutineRunning(RoutineId id) const { return world().isRoutineRunning(id); }

}  // namespace engine
