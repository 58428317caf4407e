// The menu header's small parts on their own: the token balance's shortest form, and the
// delayed-event helper's timing, its hidden-before-time case and its one-off actions.
#include "online/main_menu_leaderboard.h"
#include "online/on_enable_script_leaderboard.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene3d/animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Compares KelvetDefaultText with a table of floats, then drives OnEnableScriptLeaderboard through
// a stage whose world advances by hand in steps of a tenth of a second. The stage's handlers
// append to one list, so a test reads both which events came and in what order. Showing and hiding
// go through setActive on the stage's object, and Run supplies the time that delays are measured
// against.
TEST(HeaderParts, KelvetShowsItsShortestFormNeverAnExponent) {
  // Zero stands in for what has no plain form: 1e-9 is too small for the shown decimals while
  // 0.000001 still fits, negative zero loses its sign, and NaN reads as zero.
  const struct {
    float value;
    const char* shown;
  } cases[] = {
      {0.0f, "0"},           {12.5f, "12.5"},     {1234.56f, "1234.56"},      {10.0f, "10"},
      {0.1f, "0.1"},         {2.9f, "2.9"},       {0.000001f, "0.000001"},    {-0.0f, "0"},
      {1e-9f, "0"},          {5e7f, "50000000"},  {std::nanf(""), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(KelvetDefaultText(c.value), c.shown) << c.value;
  EXPECT_EQ(KelvetDefaultText(std::numeric_limits<float>::infinity()), "0");
}

namespace {

struct Stage {
  engine::World world;
  // Built from world, so world has to stay declared above it.
  engine::GameObject* object = world.createObject("Chip");
  OnEnableScriptLeaderboard* helper = nullptr;
  std::vector<std::string> fired;

  explicit Stage(float delay) {
    // Switched off while the helper gets its delay and handlers, so the first showing begins at
    // the test's own setActive(true).
    object->setActive(false);
    helper = object->addComponent<OnEnableScriptLeaderboard>();
    helper->DelayTime = delay;
    helper->InvokeFunc.push_back([this] { fired.push_back("shown+" + Now()); });
    helper->InvokeDisFunc.push_back([this] { fired.push_back("hidden"); });
    helper->OnAnimCompleteEvent.push_back([this] { fired.push_back("complete"); });
  }
  std::string Now() const { return std::to_string(static_cast<int>(std::lround(world.time().time * 10))); }
  void Run(double seconds) {
    // The small tolerance absorbs rounding: ten additions of 0.1 give slightly less than 1, and
    // without it Run(1) would take an eleventh step.
    for (double t = 0; t < seconds - 1e-9; t += 0.1) world.step(0.1f);
  }
};

}  // namespace

TEST(HeaderParts, DelayedEventFiresOnceAfterItsTimeAndNotWhenHiddenBefore) {
  Stage s(0.5f);
  s.object->setActive(true);
  s.Run(0.3);
  EXPECT_TRUE(s.fired.empty()) << "not before its time";
  s.Run(0.5);
  ASSERT_EQ(s.fired.size(), 1u);
  EXPECT_EQ(s.fired[0].rfind("shown+", 0), 0u);
  // Skips the six characters of "shown+"; what follows is the time in tenths, so 5 means 0.5 s,
  // and 6 allows one step of lateness.
  const int at = std::stoi(s.fired[0].substr(6));
  EXPECT_GE(at, 5);
  EXPECT_LE(at, 6);
  s.Run(2);
  EXPECT_EQ(s.fired.size(), 1u) << "once per showing";

  // Hidden before the delay ran out: the hidden event, and the delayed one never comes.
  s.object->setActive(false);
  s.object->setActive(true);
  s.Run(0.2);
  s.object->setActive(false);
  s.Run(1);
  // The first hide came after the delayed event had fired, the second 0.2 s into a 0.5 s delay;
  // both report "hidden", and one more second adds nothing.
  EXPECT_EQ(s.fired, (std::vector<std::string>{s.fired[0], "hidden", "hidden"}));

  s.helper->OnCompleteScene();
  EXPECT_EQ(s.fired.back(), "complete");
}

TEST(HeaderParts, RigidBodyOnFreesTheBodyAndStartsTheAnimationHalfASecondLater) {
  Stage s(0);
  s.object->setActive(true);
  auto* body = s.object->addComponent<engine::RigidBody>();
  body->setKinematic(true);
  auto* anim = s.object->addComponent<engine::Animation>();
  anim->setEnabled(false);
  s.helper->RigidBodyOn();
  s.Run(0.3);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_FALSE(anim->enabled());
  // Brings the total to 0.7 s, past the half second that had not yet run out at 0.3 s.
  s.Run(0.4);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_TRUE(anim->enabled());

  s.helper->DestroyObject();
  EXPECT_FALSE(s.helper->enabled());
  EXPECT_EQ(s.fired.back(), "hidden") << "disabling is hiding";
}
