/*
 * Turns co_await into waits that the world polls. Each wait function only fills in a WaitState;
 * suspending stamps it with the current frame, stage and physics step and stores it in the
 * coroutine's promise, where the world's routineReady reads it. Awaiting a routine starts it as a
 * child in the same world.
 */
#include "engine/core/routine.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrows only to learn the type. Since nothing escapes, the coroutine reaches its final
    // suspend and a waiting parent still resumes.
    throw;
  } catch (const std::exception& e) {
    log::errorf("A routine stopped on an error: {}", e.what());
  } catch (...) {
    log::error("A routine stopped on an unknown error");
  }
}

namespace detail {
void SimpleWait::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  WaitState w = std::move(state);
  if (p.world) {
    const Time& t = p.world->time();
    w.frame = t.frameCount;
    w.physicsStep = t.physicsSteps;
    w.stage = p.world->stage();
    // The duration becomes a deadline: 0.5 awaited at game time 12.0 gives 12.5.
    if (w.kind == WaitKind::Seconds) w.until += t.time;
    if (w.kind == WaitKind::RealSeconds) w.until += t.unscaledTime;
  }
  p.wait = std::move(w);
}
}  // namespace detail

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  World* w = parent.promise().world;
  if (!w) return false;
  childId = w->startRoutine(parent.promise().owner, std::move(child));
  // A child that ended inside startRoutine has already looked for its parent, so suspending now
  // would leave the parent waiting forever.
  if (childId == 0 || !w->isRoutineRunning(childId)) return false;  // ended at once: carry on
  parent.promise().wait = WaitState{};
  parent.promise().wait.kind = WaitKind::Routine;
  parent.promise().wait.child = childId;
  return true;
}

detail::SimpleWait waitFrame() { return {WaitState{WaitKind::Frame}}; }
detail::SimpleWait waitSeconds(double seconds) { return {WaitState{WaitKind::Seconds, seconds}}; }
detail::SimpleWait waitRealSeconds(double seconds) { return {WaitState{WaitKind::RealSeconds, seconds}}; }
detail::SimpleWait waitEndOfFrame() { return {WaitState{WaitKind::EndOfFrame}}; }
detail::SimpleWait waitPhysicsStep() { return {WaitState{WaitKind::PhysicsStep}}; }
detail::SimpleWait waitUntil(std::function<bool()> predicate) {
  WaitState w{WaitKind::Until};
  w.predicate = std::move(predicate);
  return {std::move(w)};
}

}  // namespace engine
