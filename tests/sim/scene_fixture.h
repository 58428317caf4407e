// The game scene for simulation tests: a world with its physics, the scene "SideControl" built
// with its own parts only (the other areas' contributors left out, their calls watched through
// GameCalls' bindings), a ball maker and a recorder of every contact and trigger a ball hears.
#pragma once

#include "gameplay/levels/game_calls.h"
#include "gameplay/scene/side_control_scene.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigid_body.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace simtest {

using engine::Quat;
using engine::Vec3;

class Recorder : public engine::Component {
 public:
  struct Entry {
    std::string kind;  // "enter" or "trigger"
    std::string other;
    double time;
  };
  std::vector<Entry> entries;
  void onCollisionEnter(const engine::Contact& c) override { add("enter", c); }
  void onTriggerEnter(const engine::Contact& c) override { add("trigger", c); }
  std::vector<std::string> names(const std::string& kind) const {
    std::vector<std::string> out;
    for (const Entry& e : entries)
      if (e.kind == kind) out.push_back(e.other);
    return out;
  }
  int count(const std::string& kind, const std::string& other) const {
    int n = 0;
    for (const Entry& e : entries) n += e.kind == kind && e.other == other;
    return n;
  }

 private:
  void add(const char* kind, const engine::Contact& c) {
    entries.push_back({kind, c.other ? c.other->name() : "?", world().time().now()});
  }
};

// Calls into the other areas, counted.
struct CallLog {
  int onStartGame = 0, poleRestores = 0, resetDots = 0, quickShot = 0, handBlocks = 0, tutorialPages = 0,
      gameplayStarts = 0;
  std::vector<int> spheresHidden, playerStates, gameStates;
  std::vector<float> timeAdded;
  std::vector<int> ballsAdded;
  int siGameState = 1;
};

struct SceneFixture {
  engine::World world;
  engine::PhysicsWorld physics{world};
  CallLog calls;
  engine::ObjectRef poleObject;
  Vec3 poleRestPosition{0};
  Quat poleRestRotation{1, 0, 0, 0};

  SceneFixture() {
    engine::log::setEchoToStderr(false);
    engine::random().setSeed(7);
    GameCalls::reset();
    auto& h = GameCalls::hooks();
    h.siGameState = [this] { return calls.siGameState; };
    h.setGameState = [this](int s) { calls.gameStates.push_back(s); };
    h.onStartGame = [this] { ++calls.onStartGame; };
    // As the game manager does: the pole's pose from the scene's start comes back before each level.
    h.poleRotationsWhileLoadingLevel = [this] {
      ++calls.poleRestores;
      if (engine::GameObject* pole = poleObject.get()) {
        pole->transform().setLocalPosition(poleRestPosition);
        pole->transform().setLocalRotation(poleRestRotation);
      }
    };
    h.resetDots = [this] { ++calls.resetDots; };
    h.showSpheresInPath = [this](int n) { calls.spheresHidden.push_back(n); };
    h.setPlayerState = [this](int s) { calls.playerStates.push_back(s); };
    h.isInPause = [] { return false; };
    h.addTime = [this](float s) { calls.timeAdded.push_back(s); };
    h.addBalls = [this](int n) { calls.ballsAdded.push_back(n); };
    h.startQuickShotWindow = [this] { ++calls.quickShot; };
    h.loadGameplayFromTapToPlay = [this] { ++calls.gameplayStarts; };
    h.playHandBlock = [this] { ++calls.handBlocks; };
    h.instantiateTutorialPage = [this] {
      ++calls.tutorialPages;
      return world.createObject("TutorialPage");
    };
    h.instantiateFiringBall = [this] { return ball(Vec3(0, -40, 0), Vec3(0), "FiringBall"); };
    clearSideControlContributors();
    registerSideControlScene(world);
  }
  ~SceneFixture() { GameCalls::reset(); }

  // Builds the scene; fails the test when it does not build.
  const SideControlParts& load() {
    world.loadSceneNow(kSideControlScene);
    EXPECT_EQ(lastSideControlError(), "");
    const SideControlParts& parts = lastSideControlParts();
    if (parts.basketPole) {
      poleObject = parts.basketPole;
      poleRestPosition = parts.basketPole->transform().localPosition();
      poleRestRotation = parts.basketPole->transform().localRotation();
    }
    return parts;
  }

  void run(double seconds, float dt = 0.02f) {
    const int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) world.step(dt);
  }
  bool runUntil(const std::function<bool()>& pred, double seconds, float dt = 0.02f) {
    const int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) {
      world.step(dt);
      if (pred()) return true;
    }
    return false;
  }

  engine::GameObject* ball(const Vec3& pos, const Vec3& vel, const std::string& name = "FlickedObject") {
    engine::GameObject* go = world.createObject(name);
    go->transform().setPosition(pos);
    auto* col = go->addComponent<engine::SphereCollider>();
    col->setRadius(0.12f);
    col->setMaterial(engine::PhysicsMaterial::basketball());
    auto* rb = go->addComponent<engine::RigidBody>();
    rb->setMass(0.6f);
    rb->setVelocity(vel);
    go->addComponent<Recorder>();
    return go;
  }
};

inline Recorder& rec(engine::GameObject* go) { return *go->getComponent<Recorder>(); }

// A copy of the content root in a temporary folder, for tests that break a file.
struct ContentCopy {
  std::filesystem::path root;
  std::string previous;
  ContentCopy();
  ~ContentCopy();
  std::string path(const std::string& relative) const { return (root / relative).string(); }
  // Replaces the first occurrence of `from` in the file by `to`; false when it is not there.
  bool edit(const std::string& relative, const std::string& from, const std::string& to) const;
};

}  // namespace simtest
