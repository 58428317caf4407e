// The tutorial and the effects in the real game scene: the scene with the shot, game modes, HUD,
// cosmetics and tutorial areas, the real physics and the real frame loop.
#include "gameplay/cosmetics/cosmetics_scene.h"
#include "gameplay/cosmetics/mouse_dragg.h"
#include "gameplay/cosmetics/particle_handler.h"
#include "gameplay/cosmetics/player_ball_texture_changing.h"
#include "gameplay/hud/hud_scene.h"
#include "gameplay/pref_keys.h"
#include "gameplay/scene/side_control_scene.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/bb_side_control_handler.h"
#include "gameplay/shot/flick_bot.h"
#include "gameplay/shot/hooks/effects_hook.h"
#include "gameplay/shot/shot_log.h"
#include "gameplay/shot/shot_scene.h"
#include "gameplay/tutorial/tutorial_calls.h"
#include "gameplay/tutorial/tutorial_scene.h"
#include "gameplay/tutorial/tutorial_script.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/particle_system.h"
#include "engine/scene3d/scene_registry.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Loads the real side control scene into a fresh world: SetUp fills the list of contributors, Load
// sets the game state and loads the scene, and Frames advances it at 1/60 s a step. The
// contributor list, the tutorial calls and the game state outlive a test, so TearDown puts them
// back.
class ScenePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::setEchoToStderr(false);
    engine::log::clearRecent();
    clearSideControlContributors();
    registerShotArea();
    registerHudArea();
    AddCosmeticsToSideControl();
    AddTutorialToSideControl();
    registerSideControlScene(world);
  }
  void TearDown() override {
    clearSideControlContributors();
    TutorialCalls::reset();
    BBGameManager::_siGameState = 0;
  }
  void Load(int siGameState) {
    // Set before loading, so the scene is built and started with this state already in place.
    BBGameManager::_siGameState = siGameState;
    world.loadSceneNow(kSideControlScene);
    // A failing ASSERT returns from Load but not from the calling test, which therefore still runs
    // its own checks.
    ASSERT_EQ(lastSideControlError(), "");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.step(dt);
  }
  engine::World world;
  // Declared after world because it is built on it; members are destroyed in reverse order, so
  // physics goes first while world still exists.
  engine::PhysicsWorld physics{world};
  float dt = 1.0f / 60;
};

TEST_F(ScenePlay, TheEffectsHolderHoldsTheStagesEffectObjects) {
  Load(0);
  const SideControlParts& parts = lastSideControlParts();
  Frames(2);
  ParticleHandler* h = ParticleHandler::_instance.get();
  ASSERT_TRUE(h);
  EXPECT_EQ(h->_GoBonusParticle.get(), parts.bonusParticle);
  EXPECT_EQ(h->_GoGoalBlastOnCombo.get(), parts.goalBlastOnCombo);
  EXPECT_EQ(h->_GoRingFire.get(), parts.ringFire);
  EXPECT_EQ(h->_GoblockParticle.get(), parts.blockParticle);
  EXPECT_EQ(h->_GoRingflamePArticle.get(), parts.ringFlameParticle);
  EXPECT_EQ(h->_GoFogParticle.get(), parts.fogParticle);
  EXPECT_EQ(h->_GoRingFlame.get(), parts.ringFlame);
  EXPECT_TRUE(h->_BallTrailMaterial.empty());
  EXPECT_TRUE(ShotEffectsHook::sCurrent.Peek());

  // Lit, the ring flame burns with tongues of fire round the rim, all inside fixed pools.
  h->AddFireParticle();
  // One second of game time, for the pool to fill past the ten particles asked for below.
  Frames(60);
  engine::GameObject* flames = parts.ringFlame->findChild("Flames");
  ASSERT_TRUE(flames);
  auto* ps = flames->getComponent<engine::ParticleSystem>();
  ASSERT_TRUE(ps);
  EXPECT_GT(ps->aliveCount(), 10);
  EXPECT_EQ(ps->droppedCount(), 0u);
  for (int i = 0; i < ps->aliveCount(); ++i) {
    const engine::Particle& p = ps->particles()[static_cast<size_t>(i)];
    const engine::Vec3 d = p.position - parts.ringFlame->transform().position();
    EXPECT_GT(d.y, -0.05f) << "flames rise from the rim";
    // Height is left out: the distance is measured in the horizontal plane from the ring's
    // position, so a flame may rise freely but must stay within 0.4 of the inner radius.
    EXPECT_LT(std::hypot(d.x, d.z), parts.ringInnerRadius + 0.4f);
  }
  ShotEffectsHook::sCurrent.Get()->RemoveFireParticle();
  EXPECT_FALSE(parts.ringFlame->activeSelf());
}

TEST_F(ScenePlay, TheShootersAreRegisteredForSkinning) {
  Load(0);
  const SideControlParts& parts = lastSideControlParts();
  std::vector<PlayerBallTextureChanging*> models = world.findObjectsOfType<PlayerBallTextureChanging>(true);
  ASSERT_EQ(models.size(), 2u) << "the shooter and his cheering copy";
  for (PlayerBallTextureChanging* m : models) {
    SCOPED_TRACE(m->gameObject().name());
    ASSERT_TRUE(m->_GoPlayerBody);
    EXPECT_EQ(m->_GoPlayerBody->name(), "Body");
    EXPECT_EQ(m->_GoPlayerHeir->name(), "Hair");
    EXPECT_EQ(m->_GoPlayerLeftBoot->name(), "LeftBoot");
    EXPECT_EQ(m->_GoPlayerRightBoot->name(), "RightBoot");
    ASSERT_TRUE(m->_GoPlayerBall);
    EXPECT_TRUE(m->_GoPlayerBall->isChildOf(&m->gameObject()));
  }
  // Relies on the search returning the shooter before his cheering copy.
  EXPECT_EQ(models[0]->_GoPlayerBall.get(), parts.handBall);
}

TEST_F(ScenePlay, TheSwipeTrailDrawsOnlyThroughItsOwnCamera) {
  Load(0);
  const SideControlParts& parts = lastSideControlParts();
  Frames(2);
  MouseDragg* drag = world.findObjectOfType<MouseDragg>();
  ASSERT_TRUE(drag);
  engine::Camera* swipe = drag->_CameraToRenderParticle.get();
  ASSERT_TRUE(swipe);
  EXPECT_EQ(swipe->gameObject().parent(), parts.userCamera);
  // An exact match: the camera's mask holds the swipe layer and no other, and the loop below
  // checks the other half, that no other camera has that bit.
  EXPECT_EQ(swipe->cullingMask, 1u << kSwipeLayer);
  EXPECT_EQ(swipe->clearFlags, engine::ClearFlags::DepthOnly);
  std::vector<engine::Camera*> cameras;
  engine::SceneRegistry::of(world).cameras(cameras);
  for (engine::Camera* c : cameras) {
    if (c == swipe) continue;
    EXPECT_EQ(c->cullingMask & (1u << kSwipeLayer), 0u) << c->gameObject().name();
    EXPECT_LT(c->depth, swipe->depth) << c->gameObject().name();
  }
  world.input().pushPointerDown({360, 400});
  Frames(1);
  ASSERT_TRUE(drag->mSwipeObjRef);
  EXPECT_EQ(drag->mSwipeObjRef->layer, kSwipeLayer);
}

// Arcade straight from the scene start: the first pack brings the lesson, which holds play
// (the flick control takes no press) and repeats until a tap; after the tap the ball already
// in the shooter's hands goes at once.
TEST_F(ScenePlay, ArcadeOpensWithTheLessonAndATapHandsTheBallOver) {
  world.prefs().setInt(PrefKeys::PlayerNumb, 0);
  // The log is a shared instance, and the check for exactly one record at the end needs it empty
  // at the start.
  ShotLog::Instance().Clear();
  Load(1);
  BBGameManager* gm = nullptr;
  BBSideControlHandler* control = nullptr;
  TutorialScript* lesson = nullptr;
  // Waits up to 180 frames, three seconds, and stops at the first overlay found.
  for (int i = 0; i < 180 && !lesson; ++i) {
    Frames(1);
    auto found = world.findObjectsOfType<TutorialScript>(true);
    if (!found.empty()) lesson = found.front();
  }
  ASSERT_TRUE(lesson) << "the first pack shows the lesson";
  gm = BBGameManager::sInstance.get();
  control = BBSideControlHandler::sinstance.get();
  ASSERT_TRUE(gm && control);

  int replaced = 0;
  // 600 frames are ten seconds, long enough for the lesson to finish a pass and be replaced at
  // least once while play stays frozen in each frame.
  for (int i = 0; i < 60 * 10; ++i) {
    Frames(1);
    auto live = world.findObjectsOfType<TutorialScript>(true);
    // An overlay being destroyed can still be found in the frame where its successor appears, so
    // it is dropped before the count.
    std::erase_if(live, [](TutorialScript* t) { return t->gameObject().destroyPending(); });
    ASSERT_EQ(live.size(), 1u) << "frame " << i;
    if (live.front() != lesson) ++replaced;
    lesson = live.front();
    ASSERT_EQ(gm->_eGameState, eGameState::None) << "frame " << i;
    ASSERT_FALSE(control->AcceptsPress()) << "frame " << i;
  }
  EXPECT_GE(replaced, 1) << "left alone, the lesson runs again in a fresh overlay";
  for (const engine::ObjectRef& dot : control->mListtransdots) EXPECT_FALSE(dot->activeSelf());

  world.input().pushPointerDown({500, 900});
  Frames(1);
  world.input().pushPointerUp({500, 900});
  Frames(1);
  EXPECT_EQ(gm->_eGameState, eGameState::GamePlay);
  // The state changes in the frame of the lift; the overlay is allowed one more frame to
  // disappear.
  Frames(1);
  EXPECT_TRUE(world.findObjectsOfType<TutorialScript>(true).empty());
  const size_t n = control->mListtransdots.size();
  // The last two dots stay off: with n = 10, dots 0 to 7 are on and 8 and 9 off. Adding 2 to i
  // instead of subtracting it from n avoids unsigned wrap-around when n is below 2.
  for (size_t i = 0; i < n; ++i) EXPECT_EQ(control->mListtransdots[i]->activeSelf(), i + 2 < n) << i;
  ASSERT_TRUE(control->AcceptsPress()) << "the ball in hand can be flicked at once";

  FlickPlan plan;
  std::string why;
  ASSERT_TRUE(FlickBot::Plan(world, eFlickAim::Goal, dt, plan, why)) << why;
  Frames(plan.waitFrames);
  world.input().pushPointerDown(plan.start);
  Frames(1);
  for (int i = 1; i <= FlickBot::kDragFrames; ++i) {
    // The cast keeps the division from being integer, which would give 0 until the last step. At i
    // = kDragFrames the factor is 1 and the pointer arrives at plan.end.
    world.input().pushPointerMove(plan.start + (plan.end - plan.start) * (static_cast<float>(i) / FlickBot::kDragFrames));
    Frames(1);
  }
  world.input().pushPointerUp(plan.end);
  // The lift pushed above takes effect in the first frame run here. The loop ends with the first
  // record or after 360 frames, six seconds, in which case the size check fails.
  for (int i = 0; i < 60 * 6 && ShotLog::Instance().Records().empty(); ++i) Frames(1);
  ASSERT_EQ(ShotLog::Instance().Records().size(), 1u);
  EXPECT_NE(ShotLog::Instance().Records().front().outcome, "miss");
}

}  // namespace
