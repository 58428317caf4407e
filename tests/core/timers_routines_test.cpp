// Timers and routines: when they fire at a given frame time, and how they stop with their owner.
#include "recorder.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Host : Component {};

// Frame (1-based) at which a timer of `delay` fires when frames are `dt` long.
int frameOfTimer(double delay, float dt) {
  World w;
  auto* h = w.createObject("H")->addComponent<Host>();
  int fired = -1, frame = 0;
  h->invoke(delay, [&] { fired = frame; });
  for (frame = 1; frame <= 1000 && fired < 0; ++frame) w.step(dt);
  return fired;
}
}  // namespace

TEST(Timers, FireOnTheFrameWhoseGameTimeReachesTheDelay) {
  struct Case {
    double delay;
    float dt;
    int frame;
  };
  const Case cases[] = {
      {0.0, 0.02f, 1},  {0.02, 0.02f, 1}, {0.05, 0.02f, 3},
      {1.0, 0.02f, 50},  // 50 frames of 0.02 add up to 1.0 within the timer's tolerance
      {0.5, 1.0f / 60, 30}, {1.0, 0.1f, 10},
  };
  for (const Case& c : cases) EXPECT_EQ(frameOfTimer(c.delay, c.dt), c.frame) << "delay " << c.delay << " dt " << c.dt;
}

TEST(Timers, RepeatingCancelAndOwnerDestruction) {
  World w;
  GameObject* o = w.createObject("H");
  auto* h = o->addComponent<Host>();
  int ticks = 0, once = 0;
  TimerId rep = h->invokeRepeating(0.1, 0.1, [&] { ++ticks; });
  TimerId cancelled = h->invoke(0.05, [&] { ++once; });
  h->cancelInvoke(cancelled);
  for (int i = 0; i < 10; ++i) w.step(0.05f);  // 0.5 s
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(once, 0);
  EXPECT_TRUE(h->isInvoking());
  w.destroy(o);
  w.step(0.05f);  // destroyed at the end of this frame; the timer fires no more after it
  int before = ticks;
  for (int i = 0; i < 10; ++i) w.step(0.05f);
  EXPECT_EQ(ticks, before);
  (void)rep;
}

TEST(Timers, RunOnScaledTime) {
  World w;
  auto* h = w.createObject("H")->addComponent<Host>();
  bool fired = false;
  h->invoke(0.5, [&] { fired = true; });
  w.setTimeScale(0);
  for (int i = 0; i < 100; ++i) w.step(0.02f);
  EXPECT_FALSE(fired);
  w.setTimeScale(1);
  for (int i = 0; i < 25; ++i) w.step(0.02f);
  EXPECT_TRUE(fired);
}

namespace {
struct RoutineHost : Component {
  std::vector<std::string>* out = nullptr;
  Routine waits() {
    out->push_back("begin");
    co_await waitFrame();
    out->push_back("frame");
    co_await waitSeconds(0.1);
    out->push_back("seconds");
    co_await waitEndOfFrame();
    out->push_back("end-of-frame");
    co_await waitPhysicsStep();
    out->push_back("physics");
    co_await waitUntil([this] { return flag; });
    out->push_back("until");
    co_await child();
    out->push_back("after-child");
  }
  Routine child() {
    out->push_back("child");
    co_await waitFrame();
    out->push_back("child-end");
  }
  Routine forever() {
    for (;;) {
      ++*counter;
      co_await waitFrame();
    }
  }
  Routine real() {
    co_await waitRealSeconds(0.1);
    realDone = true;
  }
  bool flag = false;
  int loops = 0;
  int* counter = &loops;  // the test may point it outside, to count after destruction
  bool realDone = false;
};
}  // namespace

TEST(Routines, EachWaitResumesWhereItShould) {
  World w;
  std::vector<std::string> out;
  auto* h = w.createObject("H")->addComponent<RoutineHost>();
  h->out = &out;
  RoutineId id = h->startRoutine(h->waits());
  EXPECT_EQ(out, (std::vector<std::string>{"begin"}));  // runs at once to its first wait
  w.step(0.02f);
  EXPECT_EQ(out.back(), "frame");
  for (int i = 0; i < 5; ++i) w.step(0.02f);
  EXPECT_EQ(out.back(), "end-of-frame");  // 0.1 s of game time, then the same frame's end
  w.step(0.02f);
  EXPECT_EQ(out.back(), "physics");
  w.step(0.02f);
  EXPECT_EQ(out.back(), "physics");
  h->flag = true;
  w.step(0.02f);
  EXPECT_EQ(out.back(), "child");
  EXPECT_TRUE(h->isRoutineRunning(id));
  w.step(0.02f);
  EXPECT_EQ(out.back(), "after-child");
  EXPECT_FALSE(h->isRoutineRunning(id));
}

TEST(Routines, StopWithDeactivationStopCallAndDestruction) {
  World w;
  GameObject* o = w.createObject("H");
  auto* h = o->addComponent<RoutineHost>();
  RoutineId id = h->startRoutine(h->forever());
  w.step(0.02f);
  w.step(0.02f);
  int loops = h->loops;
  o->setActive(false);
  w.step(0.02f);
  o->setActive(true);
  w.step(0.02f);
  EXPECT_EQ(h->loops, loops);  // deactivation ended it for good
  EXPECT_FALSE(h->isRoutineRunning(id));

  id = h->startRoutine(h->forever());
  h->stopRoutine(id);
  loops = h->loops;
  w.step(0.02f);
  EXPECT_EQ(h->loops, loops);

  int outside = 0;
  h->counter = &outside;
  h->startRoutine(h->forever());
  EXPECT_EQ(outside, 1);
  w.destroy(o);
  w.step(0.02f);  // the routine still runs this frame; the owner goes at its end
  int atDestruction = outside;
  for (int i = 0; i < 5; ++i) w.step(0.02f);
  EXPECT_EQ(outside, atDestruction);
}

TEST(Routines, RealSecondsRunWhileTimeIsStopped) {
  World w;
  auto* h = w.createObject("H")->addComponent<RoutineHost>();
  h->startRoutine(h->real());
  w.setTimeScale(0);
  for (int i = 0; i < 4; ++i) w.step(0.02f);
  EXPECT_FALSE(h->realDone);
  w.step(0.02f);
  w.step(0.02f);
  EXPECT_TRUE(h->realDone);
}

namespace {
// Counts the live copies of itself, so a test can see when a timer's closure is gone.
struct LiveCount {
  int* live;
  explicit LiveCount(int* l) : live(l) { ++*live; }
  LiveCount(const LiveCount& o) : live(o.live) { ++*live; }
  LiveCount(LiveCount&& o) noexcept : live(o.live) { ++*live; }
  ~LiveCount() { --*live; }
};
}  // namespace

TEST(Timers, ClosuresKeptInTheTimerRunOnceAndAreDestroyedAfterTheirCall) {
  World w;
  auto* h = w.createObject("H")->addComponent<Host>();
  int live = 0, calls = 0, liveDuringCall = -1;
  Ref<Host> self(h);
  std::string word = "kept";
  auto closure = [count = LiveCount(&live), self, word, &calls, &liveDuringCall, &live] {
    ++calls;
    liveDuringCall = live;
    EXPECT_TRUE(self);
    EXPECT_EQ(word, "kept");
  };
  static_assert(TimerFunction::kFitsInline<decltype(closure)>);
  h->invoke(0.05, std::move(closure));
  EXPECT_EQ(live, 2);  // the timer's and the moved-from lambda's
  for (int i = 0; i < 10; ++i) w.step(0.02f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(liveDuringCall, 2);  // the timer's copy is alive while it runs
  EXPECT_EQ(live, 1);            // and gone after: only the moved-from lambda is left
  EXPECT_FALSE(h->isInvoking());
}

TEST(Timers, ARepeatingClosureLivesUntilCancelledAndOneThatAddsTimersKeepsItsCaptures) {
  World w;
  auto* h = w.createObject("H")->addComponent<Host>();
  int live = 0, ticks = 0;
  TimerId rep = h->invokeRepeating(0.02, 0.02, [count = LiveCount(&live), &ticks] { ++ticks; });
  for (int i = 0; i < 5; ++i) w.step(0.02f);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(live, 1);  // only the timer's own closure, between its calls
  h->cancelInvoke(rep);
  w.step(0.02f);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(live, 0);

  // A timer that adds many timers while it runs (the list moves its entries) still reads its
  // captures whole after they were added.
  std::string text(40, 'x');
  std::string seen;
  int added = 0;
  h->invoke(0, [h, text, &seen, &added] {
    for (int i = 0; i < 300; ++i) h->invoke(1.0, [&added] { ++added; });
    seen = text;
  });
  w.step(0.02f);
  EXPECT_EQ(seen, text);
  for (int i = 0; i < 60; ++i) w.step(0.02f);
  EXPECT_EQ(added, 300);
}
