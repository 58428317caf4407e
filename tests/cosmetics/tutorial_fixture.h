// A world with the tutorial overlay prefab and the tutorial's calls bound to recorders that
// stand in for the game manager, the flick control, the gameplay screen and the shooter
// placement; frames run through the real frame loop at a fixed dt.
#pragma once

#include "gameplay/tutorial/tutorial_calls.h"
#include "gameplay/tutorial/tutorial_page.h"
#include "gameplay/tutorial/tutorial_script.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tutorialtest {

// What the overlay asked of the rest of the game.
struct Recorded {
  int gameState = 1;  // GamePlay, as the gameplay screen leaves it before the overlay starts
  std::vector<bool> dots;
  std::vector<bool> uiInteractions;
  std::vector<int> perks;
  int pagesMade = 0;
  bool screenExists = true;
};

class TutorialWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::setEchoToStderr(false);
    engine::log::clearRecent();
    TutorialCalls::reset();
    world.input().setScreenSize(720, 1280);
    std::string error;
    ASSERT_TRUE(RegisterTutorialPrefab(world, error)) << error;
    TutorialCallHooks& h = TutorialCalls::hooks();
    h.gameState = [this] { return rec.gameState; };
    h.setGameState = [this](int s) { rec.gameState = s; };
    h.setDotsState = [this](bool on) { rec.dots.push_back(on); };
    h.gameplayScreenExists = [this] { return rec.screenExists; };
    h.setGameplayUIInteractions = [this](bool on) { rec.uiInteractions.push_back(on); };
    h.basedOnPlayerSelection = [this](int n) { rec.perks.push_back(n); };
    h.instantiateTutorialPage = [this](engine::World& w, engine::GameObject* parent) {
      ++rec.pagesMade;
      return w.instantiate(TutorialPrefabName, parent);
    };
  }
  void TearDown() override { TutorialCalls::reset(); }

  // The overlay as the level loader puts it into the scene.
  TutorialScript* Open() {
    engine::GameObject* page = world.instantiate(TutorialPrefabName);
    return page ? page->getComponent<TutorialScript>() : nullptr;
  }
  // The live overlays (those not being destroyed).
  std::vector<TutorialScript*> Live() const {
    std::vector<TutorialScript*> out;
    for (TutorialScript* s : world.findObjectsOfType<TutorialScript>(true))
      if (!s->gameObject().destroyPending()) out.push_back(s);
    return out;
  }
  TutorialScript* Only() {
    auto live = Live();
    return live.size() == 1 ? live.front() : nullptr;
  }
  void Frame() { world.step(dt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs frames until `done` holds (checked after each frame); the game time it took, or -1.
  template <typename Pred>
  double RunUntil(Pred done, double limit = 30) {
    const double t0 = world.time().time;
    while (world.time().time - t0 < limit) {
      Frame();
      if (done()) return world.time().time - t0;
    }
    return -1;
  }
  void Tap(engine::Vec2 at = {360, 640}) {
    world.input().pushPointerDown(at);
    Frame();
    world.input().pushPointerUp(at);
    Frame();
  }

  static engine::Vec3 Local(const engine::ObjectRef& o) {
    return o->getComponent<engine::RectTransform>()->localPosition();
  }

  engine::World world;
  Recorded rec;
  float dt = 1.0f / 60.0f;
};

}  // namespace tutorialtest
