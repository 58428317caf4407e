// The component lifecycle and the order of one frame.
#include "recorder.h"

#include <gtest/gtest.h>

using namespace engine;
using hvtest::Journal;
using hvtest::Recorder;

TEST(Lifecycle, FirstFrameRunsHooksInFrameOrder) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  std::vector<std::string> stages;
  w.setStageObserver([&](const char* s) { stages.push_back(s); });
  w.setRenderHook([&] { j.add("render"); });
  GameObject* o = w.createObject("A");
  o->addComponent<Recorder>(j, "a");
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.awake", "a.enable"}));  // at once when added
  j.lines.clear();
  w.step(0.02f);  // exactly one physics step
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.start", "a.fixed", "a.update", "a.late", "render"}));
  ASSERT_FALSE(stages.empty());
  EXPECT_EQ(stages.front(), std::string("starts"));
}

TEST(Lifecycle, PhysicsStepsFollowTheAccumulator) {
  struct Case {
    std::vector<float> dts;
    int steps;
  };
  // 0.02 fixed step: 0.05 gives 2 steps and carries 0.01; a huge frame is clamped to 1/3 s.
  const Case cases[] = {
      {{0.01f}, 0}, {{0.02f}, 1}, {{0.05f}, 2}, {{0.05f, 0.01f}, 3}, {{1.0f / 60, 1.0f / 60, 1.0f / 60}, 2},
      {{5.0f}, 16},
  };
  for (const Case& c : cases) {
    Journal j;
    World w;
    w.createObject("A")->addComponent<Recorder>(j, "a");
    for (float dt : c.dts) w.step(dt);
    EXPECT_EQ(static_cast<int>(j.with("a.fixed").size()), c.steps) << "after " << c.dts.size() << " frames";
    EXPECT_EQ(w.time().physicsSteps, static_cast<uint64_t>(c.steps));
  }
}

TEST(Lifecycle, TimeScaleScalesGameTimeButNotRealTime) {
  World w;
  w.setTimeScale(0.5f);
  w.step(0.1f);
  EXPECT_NEAR(w.time().time, 0.05, 1e-6);
  EXPECT_NEAR(w.time().realtimeSinceStartup(), 0.1, 1e-6);
  w.setTimeScale(0);
  w.step(0.1f);
  EXPECT_NEAR(w.time().time, 0.05, 1e-6);
  EXPECT_EQ(w.time().physicsSteps, 2u);  // 0.05 s of game time in steps of 0.02
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsThisFrameBeforeItsFirstUpdate) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  struct Spawner : Component {
    Journal* j;
    bool done = false;
    void update() override {
      if (done) return;
      done = true;
      gameObject().world().createObject("B")->addComponent<Recorder>(*j, "b");
    }
  };
  auto* s = w.createObject("A")->addComponent<Spawner>();
  s->j = &j;
  w.step(0.01f);
  // Created and enabled at once; its start waits for the next starts stage.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"b.awake", "b.enable"}));
  j.lines.clear();
  w.step(0.01f);  // the accumulator reaches 0.02: one physics step this frame
  EXPECT_EQ(j.lines, (std::vector<std::string>{"b.start", "b.fixed", "b.update", "b.late"}));
}

TEST(Lifecycle, DeactivationAndDisablingStopUpdatesAndPairEnableDisable) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  GameObject* parent = w.createObject("P");
  GameObject* child = w.createObject("C", parent);
  auto* r = child->addComponent<Recorder>(j, "c");
  w.step(0.01f);
  j.lines.clear();
  parent->setActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  w.step(0.01f);
  parent->setActive(true);
  r->setEnabled(false);
  w.step(0.01f);
  r->setEnabled(true);
  w.step(0.01f);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"c.disable", "c.enable", "c.disable", "c.enable", "c.fixed", "c.update", "c.late"}));
}

TEST(Lifecycle, StartWaitsForActivation) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  GameObject* o = w.createObject("A");
  o->setActive(false);
  o->addComponent<Recorder>(j, "a");
  w.step(0.01f);
  EXPECT_TRUE(j.with("a.start").empty());
  EXPECT_TRUE(j.with("a.awake").empty());  // an inactive object's component wakes when activated
  o->setActive(true);
  w.step(0.01f);
  EXPECT_EQ(j.with("a.start").size(), 1u);
  EXPECT_EQ(j.with("a.awake").size(), 1u);
}

TEST(Lifecycle, ApplicationPauseResumeAndQuitReachActiveComponents) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  w.createObject("A")->addComponent<Recorder>(j, "a");
  GameObject* off = w.createObject("B");
  off->addComponent<Recorder>(j, "b");
  off->setActive(false);
  j.lines.clear();
  w.applicationPause(true);
  w.applicationPause(false);
  w.applicationQuit();
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.pause", "a.resume", "a.quit"}));
  EXPECT_TRUE(w.quitRequested());
}

TEST(Lifecycle, FindByNameAndTypeAndPath) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  GameObject* a = w.createObject("Shooter");
  GameObject* arm = w.createObject("Arm", a);
  GameObject* hand = w.createObject("Hand", arm);
  hand->addComponent<Recorder>(j, "h");
  EXPECT_EQ(w.find("Hand"), hand);
  EXPECT_EQ(a->findChild("Arm/Hand"), hand);
  EXPECT_EQ(a->findChild("Hand"), nullptr);  // a path, not a search
  EXPECT_EQ(a->findDescendant("Hand"), hand);
  EXPECT_NE(a->getComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(hand->getComponentInParent<Recorder>(), hand->getComponent<Recorder>());
  arm->setActive(false);
  EXPECT_EQ(w.find("Hand"), nullptr);
  EXPECT_EQ(w.findIncludingInactive("Hand"), hand);
  EXPECT_EQ(w.findObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(w.findObjectOfType<Recorder>(true), nullptr);
}
