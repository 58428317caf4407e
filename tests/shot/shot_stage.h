// A small court of the tests' own, built like the game scene's stage (floor, basket with the
// named colliders and triggers, a shooter with the nine clips' lengths, dots, cameras), with
// the shot's and the modes' components attached the way the scene attaches them and the
// other areas replaced by recording stand-ins. The real frame loop and real Bullet run it.
#pragma once

#include "fake_hooks.h"

#include "bridge/acheivements_manager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/compound_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene3d/animation.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/scene3d/screen.h"
#include "engine/scene3d/texture.h"
#include "engine/scene3d/trail_renderer.h"
#include "gameplay/data_handler.h"
#include "gameplay/modes/game_mode_handler.h"
#include "gameplay/modes/modes_scene.h"
#include "gameplay/scene/side_control_scene.h"
#include "gameplay/shot/bb_flick_item_handler.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/bb_side_control_handler.h"
#include "gameplay/shot/object_collection.h"
#include "gameplay/shot/shot_log.h"
#include "gameplay/shot/shot_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace shottest {

using engine::Vec2;
using engine::Vec3;

// Sets only a name and a length. The clip has no motion, which is enough for code that waits for a
// clip to run out.
inline engine::ClipPtr Clip(const std::string& name, float length) {
  auto c = std::make_shared<engine::AnimationClip>();
  c->name = name;
  c->length = length;
  return c;
}

// Sizes and places in world units, with the floor at y = 0. Build reads them once, so a layout has
// to be chosen before the Stage is made.
struct StageLayout {
  Vec3 rim{0, 3.05f, 0};
  float rimRadius = 0.225f;
  float tube = 0.012f;
  Vec3 shooter{-6, 0, 0};  // he faces +x, towards the basket
  Vec3 camera{-3, 2.6f, -14};
  int dots = 14;
  // The basket turned round (board at -x) and the shooter on its +x side facing -x, so that
  // on screen the shooter stands right of the goal.
  bool mirrored = false;

  // Keeps the rim at x = 0 and moves shooter and camera along x, the camera halfway between them
  // and further back as the distance grows. At(6) gives shooter x -6 and camera (-3, 2.6, -14),
  // the same as the defaults; mirrored, only the two x values change sign.
  static StageLayout At(float distance, bool mirrored = false) {
    StageLayout l;
    l.mirrored = mirrored;
    const float s = mirrored ? 1.0f : -1.0f;
    l.shooter = {s * distance, 0, 0};
    l.camera = {s * distance * 0.5f, 2.6f, -8.0f - distance};
    return l;
  }
};

// The constructor connects static hooks to this object's fakes and the components are reached
// through static instances, so only one Stage may live at a time. A test makes one, calls
// startGame, then drives it with flick, frame, run and runUntil.
class Stage {
 public:
  // Declared before physics, which is built from a reference to it; members are destroyed in
  // reverse order, so the world also outlives the physics.
  engine::World world;
  engine::PhysicsWorld physics{world};
  SideControlParts parts;
  StageLayout layout;
  FakeSound sound;
  FakeHub hub;
  FakeScreen screen;
  FakeLevels levels;
  FakeEffects effects;

  // Connects the hooks first, then builds the objects, and attaches the components last. With
  // connectScreen false the gameplay screen's hook stays unconnected, though the fake's bar is
  // still made.
  explicit Stage(StageLayout l = {}, bool connectScreen = true) : layout(l) {
    engine::log::setEchoToStderr(false);
    // The recent lines and the shot log are shared by the whole process, so both are emptied here;
    // a test then counts only its own lines and shots.
    engine::log::clearRecent();
    engine::screen::setSize(720, 1280);
    // The size is set for the screen and again for the input, and the two must agree for pointer
    // positions and projected points to share the same pixels.
    world.input().setScreenSize(720, 1280);
    ShotLog::Instance().Clear();
    ShotSoundHook::sCurrent.Connect(&sound);
    GuiHubHook::sCurrent.Connect(&hub);
    if (connectScreen) GameplayScreenHook::sCurrent.Connect(&screen);
    ShotLevelHook::sCurrent.Connect(&levels);
    ShotEffectsHook::sCurrent.Connect(&effects);
    world.createObject("DataHandler")->addComponent<DataHandler>();
    world.createObject("Achievements")->addComponent<AcheivementsManager>();
    hub.MakeTexts(world);
    screen.MakeBar(world);
    // Fills parts, which both attach calls below take, so it has to come before them.
    Build();
    attachShotComponents(world, parts);
    attachGameModeComponents(world, parts);
  }
  // The body runs before the members are destroyed, so the hooks let go of the fakes while those
  // still exist. BasketMotionHook is cleared as well, although the constructor does not connect
  // it.
  ~Stage() {
    ShotSoundHook::sCurrent.Disconnect();
    GuiHubHook::sCurrent.Disconnect();
    GameplayScreenHook::sCurrent.Disconnect();
    ShotLevelHook::sCurrent.Disconnect();
    ShotEffectsHook::sCurrent.Disconnect();
    BasketMotionHook::sCurrent.Disconnect();
    BBGameManager::_siGameState = 0;
  }

  // These accessors dereference the static instances with no null check, so they are for use only
  // while the components exist.
  BBGameManager& gm() { return *BBGameManager::sInstance; }
  BBSideControlHandler& control() { return *BBSideControlHandler::sinstance; }
  GameModeHandler& mode() { return *GameModeHandler::_instance; }
  DataHandler& data() { return *DataHandler::_instance; }
  engine::Camera& camera() { return *parts.userCamera->getComponent<engine::Camera>(); }
  float dt = 1.0f / 60.0f;

  void frame() { world.step(dt); }
  void run(double seconds) {
    // Rounds to the nearest frame. Half a second divided by the float dt comes out just under 30,
    // and a plain cast would run 29 frames.
    const int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) frame();
  }
  // Tests the condition after each frame, so one that already holds still costs a frame. False
  // means the time ran out, and the caller has to check for it.
  bool runUntil(const std::function<bool()>& pred, double seconds) {
    const int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) {
      frame();
      if (pred()) return true;
    }
    return false;
  }

  // Starts a game of the mode (1 Arcade, 2 Time Attack) as the scene start and the gameplay
  // screen do: GameRestart, then the mode's stock or clock and the state GamePlay.
  void startGame(int mode) {
    // Has to be set before the frame below, because the scene starts in that frame.
    BBGameManager::_siGameState = mode;
    frame();  // the scene start (BBGameManager.start → GameRestart → first level → first ball)
    // Mode 2 gets a clock and any other value gets a stock of balls. Both are filled in after the
    // first frame, so the scene start cannot overwrite them.
    if (mode == 2) this->mode()._fRefTime = data()._fTimeOffers;
    else {
      data()._iTotalBalls = data()._iBallsOfferd;
      data()._BallsRemaining(data()._iBallsOfferd);
    }
    gm()._eGameState = eGameState::GamePlay;
  }

  // The ball's and the goal's places on screen.
  Vec2 ballOnScreen() {
    // Projects the hand point, not the ball object, and drops the depth.
    Vec3 s = camera().worldToScreenPoint(control().HandPoint());
    return {s.x, s.y};
  }

  // One press, a straight drag in `moves` steps and a release, one input event per frame.
  void flick(Vec2 from, Vec2 to, int moves = 4) {
    // Takes moves + 2 frames, six by default. A drag from y 640 to 580 in four moves passes 625,
    // 610, 595 and 580, so the last move already stands on the release point.
    world.input().pushPointerDown(from);
    frame();
    for (int i = 1; i <= moves; ++i) {
      world.input().pushPointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
      frame();
    }
    world.input().pushPointerUp(to);
    frame();
  }

  // The launch velocity a thrown ball actually got (read in the frame of the launch).
  engine::GameObject* thrownBall() { return control()._GoThrowedBall.get(); }

 private:
  // The place is local to the parent, or in the world when the parent is null. The box is solid
  // unless trigger is set.
  engine::GameObject* Box(const std::string& name, const Vec3& at, const Vec3& size, engine::GameObject* parent,
                          engine::PhysicsMaterial m, bool trigger = false) {
    engine::GameObject* go = world.createObject(name, parent);
    go->transform().setLocalPosition(at);
    auto* c = go->addComponent<engine::BoxCollider>();
    c->setSize(size);
    c->setMaterial(m);
    c->setTrigger(trigger);
    return go;
  }
  // Made as a trigger every time, so balls pass through it and it needs no surface material.
  engine::GameObject* Cylinder(const std::string& name, const Vec3& at, float r, float h, engine::GameObject* parent) {
    engine::GameObject* go = world.createObject(name, parent);
    go->transform().setLocalPosition(at);
    auto* c = go->addComponent<engine::CylinderCollider>();
    c->setRadius(r);
    c->setHeight(h);
    c->setTrigger(true);
    return go;
  }

  void Build() {
    const StageLayout& L = layout;
    // The slab is 0.2 thick and centred at -0.1, which puts its top at y = 0.
    parts.court = Box("Basketcourt", {0, -0.1f, 0}, {40, 0.2f, 30}, nullptr, engine::PhysicsMaterial::hardwood());
    parts.basketPole = world.createObject("BasketPole");
    // The pole stands on the floor under the rim and the basket is raised to rim height, so the
    // children below are placed relative to the rim's centre. Turning the pole by 180 degrees
    // therefore mirrors the whole basket, board included.
    parts.basketPole->transform().setPosition({L.rim.x, 0, L.rim.z});
    if (L.mirrored) parts.basketPole->transform().setEulerAngles({0, 180, 0});
    parts.basket = world.createObject("Basket", parts.basketPole);
    parts.basket->transform().setLocalPosition({0, L.rim.y, 0});
    // The board stands behind the rim (+x), its face towards the shooter.
    parts.board = Box("Board", {0.375f + 0.015f, 0.30f, 0}, {0.03f, 1.05f, 1.8f}, parts.basket,
                      engine::PhysicsMaterial::backboard());
    parts.ring = world.createObject("Ring_01", parts.basket);
    auto* hoop = parts.ring->addComponent<engine::CompoundCollider>();
    // The radius goes to the middle of the tube: 0.225 + 0.012 = 0.237, less the tube's own 0.012,
    // leaves the opening at exactly rimRadius.
    hoop->buildRing(L.rimRadius + L.tube, L.tube, 16);
    hoop->setMaterial(engine::PhysicsMaterial::rim());
    // Fills x from 0.265 to 0.365, most of the gap between the ring's outer edge at 0.249 and the
    // board's face at 0.375.
    parts.goalRing = Box("GoalRing", {0.375f - 0.06f, 0, 0}, {0.1f, 0.02f, 0.05f}, parts.basket,
                         engine::PhysicsMaterial::rim());
    // This trigger is centred 0.03 below the rim and "Goal" 0.30 below, so a ball dropping in
    // meets this one first and a ball coming up from below meets "Goal" first. Both are narrower
    // than the opening.
    parts.ringTrigger = Cylinder("RingCollider", {0, -0.03f, 0}, 0.20f, 0.04f, parts.basket);
    parts.goalTrigger = Cylinder("Goal", {0, -0.30f, 0}, 0.15f, 0.06f, parts.basket);
    // Subtracting the rim's height undoes the basket's lift: -3.05 + 0.2 locally is 0.2 in the
    // world. The slab covers the court from 0 to 0.4, so a falling ball enters it before it
    // touches the floor.
    parts.missTrigger = Box("base-1", {0, -L.rim.y + 0.2f, 0}, {40, 0.4f, 30}, parts.basket, {}, true);
    parts.goalObject = world.createObject("GoalObject", parts.basket);
    // Repeats the geometry built above as plain numbers; a change to one has to be made in the
    // other.
    parts.ringCentre = L.rim;
    parts.ringInnerRadius = L.rimRadius;
    parts.ballRadius = 0.12f;
    parts.clothCollider = world.createObject("ClothCollider");
    // Parked far under the court with its collider off, so it cannot deflect a ball.
    parts.clothCollider->transform().setPosition({0, -50, 0});
    auto* cloth = parts.clothCollider->addComponent<engine::SphereCollider>();
    cloth->setRadius(0.12f);
    cloth->setEnabled(false);
    parts.boardBlink = world.createObject("BoardBlink", parts.basket);
    parts.boardBlink->setActive(false);

    parts.player = world.createObject("Player");
    parts.player->transform().setPosition(L.shooter);
    // Yaw 90 faces +x and 270 faces -x, so he looks at the basket in either layout.
    parts.player->transform().setEulerAngles({0, L.mirrored ? 270.0f : 90.0f, 0});
    parts.playerAnimation = parts.player->addComponent<engine::Animation>();
    // Seven of the nine clips belong to the shooter; the other two go on the separate success
    // object below.
    for (auto [name, length] : std::initializer_list<std::pair<const char*, float>>{
             {"Tap", 0.6f}, {"TapIdleTransit", 0.5f}, {"Idle", 1.2f}, {"Throw", 0.45f}, {"ThrowIdle", 1.0f},
             {"Release", 0.6f}, {"WalkTap", 1.0f}})
      parts.playerAnimation->addClip(Clip(name, length));
    parts.handBall = world.createObject("Ball", parts.player);
    parts.controller = world.createObject("Controller", parts.player);
    parts.controller->transform().setLocalPosition({0, 1.4f, 0});
    parts.successAnimationObject = world.createObject("SuccessShooter");
    parts.successAnimation = parts.successAnimationObject->addComponent<engine::Animation>();
    parts.successAnimation->addClip(Clip("Success_1", 1.9f));
    parts.successAnimation->addClip(Clip("Failure", 1.6f));

    parts.userCamera = world.createObject("UserCamera");
    parts.userCamera->tag = "MainCamera";
    parts.userCamera->transform().setPosition(L.camera);
    parts.userCamera->addComponent<engine::Camera>()->fieldOfView = 60;
    parts.successCamera = world.createObject("SuccessCamera");
    parts.successCamera->addComponent<engine::Camera>();
    // Starts inactive, leaving the user camera as the only active perspective one.
    parts.successCamera->setActive(false);
    parts.uiCamera = world.createObject("UICamera");
    parts.uiCamera->addComponent<engine::Camera>()->projection = engine::Projection::Orthographic;

    engine::GameObject* dots = world.createObject("TrajectoryDots");
    // Each pass adds one dot and one ghost dot, so the two lists stay equal in length and match by
    // index. All start at the park positions that parts itself holds.
    for (int i = 0; i < L.dots; ++i) {
      engine::GameObject* d = world.createObject("Dot", dots);
      d->transform().setPosition(parts.dotParkPosition);
      parts.dots.push_back(d);
      engine::GameObject* g = world.createObject("GhostDot", dots);
      g->transform().setPosition(parts.ghostDotParkPosition);
      parts.ghostDots.push_back(g);
    }
    parts.basketBallMaterial = std::make_shared<engine::Material>();
    // A solid colour made in code, so this texture needs no image file.
    parts.basketBallMaterial->mainTexture = engine::textures::solid(engine::Color(1, 0.5f, 0, 1));
    parts.rendBallMaterial = std::make_shared<engine::Material>();
    parts.ballFadeOutMaterial = std::make_shared<engine::Material>(engine::ShaderKind::Transparent);
    parts.ballTrailMaterial = std::make_shared<engine::Material>(engine::ShaderKind::Additive);
  }
};

}  // namespace shottest
