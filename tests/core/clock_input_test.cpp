// The device clock's ISO 8601 handling and the per-frame input snapshot.
#include "engine/core/clock.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(DeviceClock, ParsesIso8601WithOffsetsAndRejectsJunk) {
  struct Case {
    const char* text;
    bool ok;
    const char* utc;
  };
  // An offset is subtracted to get UTC: 10:00 at +02:00 is 08:00Z, and 00:30 at -01:00 is 01:30Z.
  // Rejected texts leave utc empty, as it is not compared.
  const Case cases[] = {
      {"2026-12-23T10:00:00Z", true, "2026-12-23T10:00:00Z"},
      {"2026-12-23T10:00:00+02:00", true, "2026-12-23T08:00:00Z"},
      {"2026-12-23T00:30:00-01:00", true, "2026-12-23T01:30:00Z"},
      {"2024-02-29T12:00:00Z", true, "2024-02-29T12:00:00Z"},
      {"2026-13-01T00:00:00Z", false, ""},
      {"4052-01-01T00:00:00Z", false, ""},  // past what the clock can count
      {"0001-01-01T00:00:00Z", false, ""},
      {"2261-12-31T23:59:59Z", true, "2261-12-31T23:59:59Z"},
      {"yesterday", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    auto t = DeviceClock::parseIso8601(c.text);
    EXPECT_EQ(t.has_value(), c.ok) << c.text;
    if (t && c.ok) {
      // The first 19 characters run from the year to the seconds, so the comparison ignores
      // whatever zone suffix or fraction follows.
      EXPECT_EQ(DeviceClock::formatIso8601(*t).substr(0, 19), std::string(c.utc).substr(0, 19)) << c.text;
    }
  }
}

TEST(DeviceClock, ScriptedTimeAdvancesWithFramesAndOnDemand) {
  World w;
  w.clock().setScripted(*DeviceClock::parseIso8601("2026-12-23T10:00:00Z"));
  double start = w.clock().nowSeconds();
  // 50 steps of 0.02 s make one second; the tolerance covers the rounding of 0.02f.
  for (int i = 0; i < 50; ++i) w.step(0.02f);
  EXPECT_NEAR(w.clock().nowSeconds() - start, 1.0, 1e-3);
  // A negative advance turns the clock back, and it adds to the second already elapsed: 1 - 3600 =
  // -3599.
  w.clock().advance(-3600);
  EXPECT_NEAR(w.clock().nowSeconds() - start, -3599.0, 1e-3);
}

TEST(Input, EdgesLastOneFrameAndAPressAndReleaseInOneFrameAreKeptApart) {
  World w;
  Input& in = w.input();
  // Both events arrive before a single step, yet they are spread over two frames, each with its
  // own position: the press at (10, 20), then the release at (12, 22). Merged into one frame, the
  // press could be missed by code that polls once a frame.
  in.pushPointerDown({10, 20});
  in.pushPointerUp({12, 22});
  w.step(0.02f);
  EXPECT_TRUE(in.pointerDown());
  EXPECT_FALSE(in.pointerUp());
  EXPECT_EQ(in.pointerPosition(), Vec2(10, 20));
  w.step(0.02f);
  EXPECT_FALSE(in.pointerDown());
  EXPECT_TRUE(in.pointerUp());
  EXPECT_FALSE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition(), Vec2(12, 22));
  w.step(0.02f);
  EXPECT_FALSE(in.pointerUp());
  in.pushKey(Key::Back);
  w.step(0.02f);
  EXPECT_TRUE(in.backPressed());
  w.step(0.02f);
  EXPECT_FALSE(in.backPressed());
}

TEST(Input, TouchPhasesAndMultiTouchSwitch) {
  World w;
  Input& in = w.input();
  // Pushed events show in the snapshot only after the next step.
  in.pushTouch(0, TouchPhase::Began, {1, 1});
  in.pushTouch(1, TouchPhase::Began, {5, 5});
  w.step(0.02f);
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
  in.pushTouch(0, TouchPhase::Moved, {2, 3});
  w.step(0.02f);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
  // The delta is measured from the previous frame: (2, 3) - (1, 1) = (1, 2). Finger 1 sent nothing
  // this frame, so it stays in the list as Stationary.
  EXPECT_EQ(in.touch(0).deltaPosition, Vec2(1, 2));
  EXPECT_EQ(in.touch(1).phase, TouchPhase::Stationary);
  in.pushTouch(0, TouchPhase::Ended, {2, 3});
  in.pushTouch(1, TouchPhase::Ended, {5, 5});
  w.step(0.02f);
  // The step above takes in the Ended events; after this one the fingers must be gone, which also
  // leaves no touches for the single-touch part below.
  w.step(0.02f);
  EXPECT_EQ(in.touchCount(), 0);

  in.multiTouchEnabled = false;
  in.pushTouch(0, TouchPhase::Began, {1, 1});
  in.pushTouch(1, TouchPhase::Began, {5, 5});
  w.step(0.02f);
  EXPECT_EQ(in.touchCount(), 1);
}
