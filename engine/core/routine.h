// Routines: C++20 coroutines owned by a component, resumed by the frame loop.
//
//   engine::Routine Blink(Light* l) {
//     co_await engine::waitSeconds(0.5);
//     l->setEnabled(false);
//     co_await engine::waitFrame();
//   }
//   startRoutine(Blink(light));
//
// A routine runs at once up to its first wait. It stops with its owner (destroyed or
// deactivated) or through stopRoutine / stopAllRoutines.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class World;
class Component;

using RoutineId = uint64_t;

enum class WaitKind { None, Frame, Seconds, RealSeconds, EndOfFrame, PhysicsStep, Until, Routine };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;                 // Seconds / RealSeconds: the time to reach
  std::function<bool()> predicate;  // Until
  RoutineId child = 0;              // Routine
  uint64_t frame = 0;               // frame in which the wait began
  uint64_t physicsStep = 0;         // physics step count when the wait began
  int stage = 0;                    // frame stage in which the wait began
};

class Routine {
 public:
  struct promise_type {
    World* world = nullptr;
    Component* owner = nullptr;
    RoutineId id = 0;
    WaitState wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  // The scheduler takes ownership of the coroutine frame.
  Handle release() { return std::exchange(handle_, {}); }

  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;

 private:
  Handle handle_;
};

// Awaiting a routine inside another runs it as a child; the parent resumes when it ends.
struct Routine::ChildAwaiter {
  Routine child;
  RoutineId childId = 0;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

namespace detail {
struct SimpleWait {
  WaitState state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

// Next frame, after the per-frame updates.
detail::SimpleWait waitFrame();
// Game (scaled) seconds.
detail::SimpleWait waitSeconds(double seconds);
// Unscaled real seconds (runs while the time scale is 0).
detail::SimpleWait waitRealSeconds(double seconds);
// After rendering, at the end of this frame.
detail::SimpleWait waitEndOfFrame();
// After the next physics step.
detail::SimpleWait waitPhysicsStep();
// Checked every frame after the updates, from the next frame on.
detail::SimpleWait waitUntil(std::function<bool()> predicate);

}  // namespace engine
