/*
 * Plays small clips on a three-level object tree and checks the pose, the moment playing ends, the
 * events fired and the effect of speed. Rig builds the tree with an Animation and a Recorder on
 * its root, and lineClip makes clips whose joint moves one unit per second, so the hand's x can be
 * read as the clip's time. The tests add a clip, play it and step the world, since time moves only
 * with those steps. Events are observed both through the Recorder component and through handlers
 * bound by name.
 */
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene3d/animation.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

// A clip moving the joint "Arm/Hand" from x = 0 to x = length along a straight line, with
// optional events.
ClipPtr lineClip(const std::string& name, float length, ClipWrap wrap, std::vector<AnimationEvent> events = {}) {
  // Both the last key's time and its x are the length, so x equals the seconds played: 0.25 s into
  // a clip of any length of at least 0.25 gives x = 0.25.
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->wrap = wrap;
  c->tracks.push_back(
      makeTrack("Arm/Hand", TrackProperty::Position, {{0, {0, 0, 0}}, {length, {length, 0, 0}}}, KeyInterpolation::Linear));
  // Sorting comes after the events are in place, so callers may list them in any order.
  c->events = std::move(events);
  c->sortEvents();
  return c;
}

// Sits on the same object as the Animation and keeps the function names in the order they arrive,
// so tests can check order as well as count.
class Recorder : public Component, public AnimationEventReceiver {
 public:
  void onAnimationEvent(const AnimationEvent& e) override { calls.push_back(e.function); }
  std::vector<std::string> calls;
};

struct Rig {
  World world;
  // These point at objects and components made through the world above, and the rig never deletes
  // them.
  GameObject* root;
  GameObject* hand;
  Animation* anim;
  Recorder* recorder;
  // The names and the nesting must match the track path "Arm/Hand", which is resolved from the
  // object that holds the Animation. The root's own name is not part of the path.
  Rig() {
    log::setEchoToStderr(false);
    root = world.createObject("Shooter");
    GameObject* arm = world.createObject("Arm", root);
    hand = world.createObject("Hand", arm);
    anim = root->addComponent<Animation>();
    recorder = root->addComponent<Recorder>();
  }
  // Steps first and checks after, so the result counts from 1 and includes the frame that ended
  // the clip. It gives -1 if the clip is still playing after the limit, which no expected count
  // can equal.
  int framesUntilStopped(float dt, int limit = 10000) {
    for (int i = 1; i <= limit; ++i) {
      world.step(dt);
      if (!anim->isPlaying()) return i;
    }
    return -1;
  }
};

struct TimingCase {
  float length, speed, dt;
};

// Test names in listings, not byte dumps.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << "length " << c.length << " speed " << c.speed << " dt " << c.dt; }

class ClipTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(ClipTiming, IsPlayingEndsAtLengthOverSpeed) {
  const TimingCase& c = GetParam();
  Rig rig;
  rig.anim->addClip(lineClip("Throw", c.length, ClipWrap::Once));
  rig.anim->setSpeed("Throw", c.speed);
  ASSERT_TRUE(rig.anim->play("Throw"));
  int frames = rig.framesUntilStopped(c.dt);
  // The frame whose accumulated time first reaches length / speed ends the clip.
  int expected = static_cast<int>(std::ceil(c.length / c.speed / c.dt - 1e-4));
  // A clip of 1 s at speed 0.05 lasts 20 s, which is 80 frames of 0.25. The 1e-4 taken off before
  // rounding up keeps a quotient such as 30.00001 from counting as 31.
  EXPECT_EQ(frames, expected);
  // The last pose is the end pose.
  EXPECT_NEAR(rig.hand->transform().localPosition().x, c.length, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipTiming,
                         ::testing::Values(TimingCase{0.6f, 1.0f, 0.02f}, TimingCase{0.45f, 1.0f, 1.0f / 60},
                                           TimingCase{1.0f, 2.0f, 0.1f}, TimingCase{1.0f, 0.05f, 0.25f},
                                           TimingCase{1.9f, 1.0f, 1.0f / 30}),
                         [](const ::testing::TestParamInfo<TimingCase>& i) {
                           return "Case" + std::to_string(i.index);
                         });

TEST(Clip, PoseFollowsTheTrackAndSpeedZeroFreezesIt) {
  Rig rig;
  rig.anim->addClip(lineClip("Tap", 1.0f, ClipWrap::Once));
  rig.anim->play("Tap");
  EXPECT_FLOAT_EQ(rig.hand->transform().localPosition().x, 0.0f);  // play samples the start pose
  // Five steps of 0.05 make 0.25 s, a quarter of the way along.
  for (int i = 0; i < 5; ++i) rig.world.step(0.05f);
  EXPECT_NEAR(rig.hand->transform().localPosition().x, 0.25f, 1e-4f);
  rig.anim->setAllSpeeds(0);
  for (int i = 0; i < 100; ++i) rig.world.step(0.05f);
  // A frozen clip still counts as playing, so code that waits for its end goes on waiting until
  // the speed is raised.
  EXPECT_TRUE(rig.anim->isPlaying());
  EXPECT_NEAR(rig.anim->time(), 0.25f, 1e-4f);
  EXPECT_NEAR(rig.hand->transform().localPosition().x, 0.25f, 1e-4f);
  rig.anim->setSpeed("Tap", 1);
  // The clip resumes where it froze: the remaining 0.75 s takes 15 steps of 0.05, not the 20 of a
  // full pass.
  EXPECT_EQ(rig.framesUntilStopped(0.05f), 15);
}

TEST(Clip, PlayRestartsAndReplaysFromTheStart) {
  Rig rig;
  rig.anim->addClip(lineClip("Tap", 0.5f, ClipWrap::Once, {{0.25f, "OnTapBounce", "", 0}}));
  rig.anim->play("Tap");
  for (int i = 0; i < 20; ++i) rig.world.step(0.02f);  // 0.4 s in
  ASSERT_EQ(rig.recorder->calls.size(), 1u);
  rig.anim->play("Tap");
  EXPECT_FLOAT_EQ(rig.anim->time(), 0.0f);
  EXPECT_FLOAT_EQ(rig.hand->transform().localPosition().x, 0.0f);
  // The full 0.5 s again, or 25 steps. Without the restart only 0.1 s, or 5 steps, would be left.
  EXPECT_EQ(rig.framesUntilStopped(0.02f), 25);
  EXPECT_EQ(rig.recorder->calls.size(), 2u) << "the replay fires its event again";
  // A finished clip replays too.
  rig.anim->play("Tap");
  EXPECT_TRUE(rig.anim->isPlaying());
  EXPECT_EQ(rig.framesUntilStopped(0.02f), 25);
}

TEST(Clip, StopEndsPlayingAndKeepsThePose) {
  Rig rig;
  rig.anim->addClip(lineClip("Idle", 1.0f, ClipWrap::Loop));
  rig.anim->play("Idle");
  for (int i = 0; i < 10; ++i) rig.world.step(0.03f);
  float x = rig.hand->transform().localPosition().x;
  rig.anim->stop();
  // One more step after the stop shows that the pose is neither advanced nor put back to the
  // start.
  rig.world.step(0.03f);
  EXPECT_FALSE(rig.anim->isPlaying());
  EXPECT_FLOAT_EQ(rig.hand->transform().localPosition().x, x);
}

TEST(Clip, UnknownClipIsRefusedWithALogLine) {
  Rig rig;
  // Emptied first, so the last line found below must come from the refused play.
  log::clearRecent();
  EXPECT_FALSE(rig.anim->play("Dunk"));
  EXPECT_FALSE(rig.anim->isPlaying());
  auto lines = log::recent();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("Dunk"), std::string::npos);
}

struct EventCase {
  const char* name;
  ClipWrap wrap;
  float eventTime;
  float dt;
  int frames;
  int expectedCalls;
};

// Test names in listings, not byte dumps.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class ClipEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(ClipEvents, FireOncePerPass) {
  const EventCase& c = GetParam();
  Rig rig;
  rig.anim->addClip(lineClip("Tap", 0.6f, c.wrap, {{c.eventTime, "OnTapBounce", "", 0}}));
  int bound = 0;
  // The handler is bound in addition to the Recorder on the root, and both must see the same
  // number of calls.
  rig.anim->bindEvent("OnTapBounce", [&](const AnimationEvent&) { ++bound; });
  rig.anim->play("Tap");
  for (int i = 0; i < c.frames; ++i) rig.world.step(c.dt);
  EXPECT_EQ(static_cast<int>(rig.recorder->calls.size()), c.expectedCalls) << c.name;
  EXPECT_EQ(bound, c.expectedCalls) << c.name;
}

// The counts follow from the time played. Fourteen steps of 0.02 reach 0.28, short of 0.3, so
// nothing fires. In 2.0 s an event at the start of a 0.6 s loop fires at 0, 0.6, 1.2 and 1.8.
// Coarse steps may jump over an event's time but must neither lose nor repeat it.
INSTANTIATE_TEST_SUITE_P(
    Clips, ClipEvents,
    ::testing::Values(EventCase{"OnceMidway", ClipWrap::Once, 0.3f, 0.02f, 100, 1},
                      EventCase{"OnceBeforeReaching", ClipWrap::Once, 0.3f, 0.02f, 14, 0},
                      EventCase{"OnceAtStart", ClipWrap::Once, 0.0f, 0.02f, 100, 1},
                      EventCase{"OnceAtEnd", ClipWrap::Once, 0.6f, 0.02f, 100, 1},
                      EventCase{"OnceOneBigStep", ClipWrap::Once, 0.3f, 0.3333f, 3, 1},
                      // 2.0 s of a 0.6 s loop: passes at 0.3, 0.9, 1.5 (and 2.1 not yet).
                      EventCase{"LoopThreePasses", ClipWrap::Loop, 0.3f, 0.02f, 100, 3},
                      EventCase{"LoopAtStartEveryPass", ClipWrap::Loop, 0.0f, 0.02f, 100, 4},
                      EventCase{"LoopCoarseSteps", ClipWrap::Loop, 0.3f, 0.25f, 8, 3}),
    [](const ::testing::TestParamInfo<EventCase>& i) { return std::string(i.param.name); });

TEST(ClipEvent, HandlerThatRestartsTheClipDoesNotRefireInTheSameStep) {
  Rig rig;
  rig.anim->addClip(lineClip("Tap", 0.6f, ClipWrap::Once, {{0.1f, "Again", "", 0}, {0.2f, "Later", "", 0}}));
  int again = 0;
  rig.anim->bindEvent("Again", [&](const AnimationEvent&) {
    // Restarts on the first call only; otherwise every later step would restart the clip and
    // "Later" could never fire.
    if (++again == 1) rig.anim->play("Tap");
  });
  rig.anim->play("Tap");
  rig.world.step(0.3f);  // passes both events; the first restarts the clip
  EXPECT_EQ(again, 1);
  // "Later" at 0.2 also lies within the 0.3 step, but it belonged to the pass that the restart
  // ended, so it is dropped.
  EXPECT_EQ(rig.recorder->calls, std::vector<std::string>{"Again"});
  EXPECT_FLOAT_EQ(rig.anim->time(), 0.0f);
  rig.world.step(0.3f);
  EXPECT_EQ(again, 2);
  // The second step runs from 0 to 0.3 with no restart, so both events fire in time order.
  EXPECT_EQ(rig.recorder->calls, (std::vector<std::string>{"Again", "Again", "Later"}));
}

TEST(ClipSpeed, EveryStateAtOnceAndNegativeIsZero) {
  Rig rig;
  rig.anim->addClip(lineClip("A", 1, ClipWrap::Once));
  rig.anim->addClip(lineClip("B", 1, ClipWrap::Once));
  rig.anim->setAllSpeeds(0.05f);
  EXPECT_FLOAT_EQ(rig.anim->speed("A"), 0.05f);
  EXPECT_FLOAT_EQ(rig.anim->speed("B"), 0.05f);
  rig.anim->setSpeed("B", -3);
  EXPECT_FLOAT_EQ(rig.anim->speed("B"), 0.0f);
  // Replacing a clip keeps its state's speed.
  rig.anim->addClip(lineClip("A", 2, ClipWrap::Once));
  EXPECT_FLOAT_EQ(rig.anim->speed("A"), 0.05f);
  EXPECT_FLOAT_EQ(rig.anim->clip("A")->length, 2.0f);
  // Clips are keyed by name, so the second "A" took the place of the first.
  EXPECT_EQ(rig.anim->clipCount(), 2u);
}

TEST(ClipSpeed, TimeScaleSlowsClipsLikeEverythingElse) {
  Rig rig;
  rig.anim->addClip(lineClip("A", 1, ClipWrap::Once));
  rig.world.setTimeScale(0.5f);
  rig.anim->play("A");
  // Each step of 0.1 is halved to 0.05 by the time scale, so 1 s takes 20 frames.
  EXPECT_EQ(rig.framesUntilStopped(0.1f), 20);
}

}  // namespace
}  // namespace engine
