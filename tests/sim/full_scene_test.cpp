// The scene with the other areas' parts attached (shot, game modes, HUD): the level loader,
// shooter placement and menu camera reach the real game manager, flick control and game mode,
// and they reach back through their hooks.
#include "scene_fixture.h"

#include "gameplay/hud/hud_scene.h"
#include "gameplay/levels/level_handler.h"
#include "gameplay/levels/player_handler.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/bb_side_control_handler.h"
#include "gameplay/shot/hooks/basket_motion_hook.h"
#include "gameplay/shot/hooks/level_hook.h"
#include "gameplay/shot/shot_scene.h"

#include "engine/scene3d/animation.h"

#include <algorithm>

using namespace simtest;

namespace {

// The whole game scene, every call going to the real managers.
struct FullScene : SceneFixture {
  FullScene() {
    GameCalls::reset();
    registerShotArea();
    registerHudArea();
  }
  ~FullScene() {
    clearSideControlContributors();
    BBGameManager::_siGameState = 0;
  }
};

// Calls that found no manager; the tutorial overlay's template belongs to an area left out here.
int NotLinkedLines() {
  int n = 0;
  for (const std::string& line : engine::log::recent())
    if (line.find("is not in this scene") != std::string::npos && line.find("_TutorialPage") == std::string::npos) ++n;
  return n;
}

}  // namespace

TEST(FullScene, ArcadeRestartLoadsTheFirstPackPlacesTheShooterAndSpawnsABall) {
  FullScene f;
  engine::log::clearRecent();
  BBGameManager::_siGameState = 1;
  const SideControlParts& parts = f.load();
  f.run(0.5);
  LevelHandler* levels = LevelHandler::_instance.get();
  ASSERT_NE(levels, nullptr);
  ASSERT_FALSE(levels->PacksLoaded().empty());
  EXPECT_EQ(levels->PacksLoaded().front(), "First");
  EXPECT_EQ(levels->PackInPlay(), "first");
  ASSERT_TRUE(ShotLevelHook::sCurrent.Connected());
  ASSERT_TRUE(BasketMotionHook::sCurrent.Connected());
  EXPECT_EQ(BasketMotionHook::sCurrent.Peek()->MovedObject(), parts.basketPole);
  // The shooter stands on the level's spot and the ball the manager spawned is in play.
  const PlayerInfo& info = PlayerHandler::_sinstance->_PlayerInfo;
  EXPECT_GE(info._iArcRadius, 4);
  EXPECT_NEAR(parts.player->transform().position().z, -static_cast<float>(info._iArcRadius), 1e-3f);
  EXPECT_NE(f.world.find("BasketBall"), nullptr);
  EXPECT_TRUE(parts.playerAnimation->gameObject().activeInHierarchy()) << "the menu fly-around is over";
  EXPECT_FALSE(parts.movingCam->activeInHierarchy());
  // Dots hidden by the selected shooter's perk (shooter 0 hides the last two).
  BBSideControlHandler* flick = BBSideControlHandler::sinstance.get();
  ASSERT_NE(flick, nullptr);
  ASSERT_GE(flick->mListtransdots.size(), 2u);
  EXPECT_FALSE(flick->mListtransdots.back()->activeSelf());
  EXPECT_EQ(NotLinkedLines(), 0) << "every manager the levels call is in the scene";
}

TEST(FullScene, TheMenuFliesTheCameraAndHidesTheShooter) {
  FullScene f;
  BBGameManager::_siGameState = 0;
  const SideControlParts& parts = f.load();
  const Vec3 start = parts.movingCam->transform().position();
  f.run(1.0);
  EXPECT_FALSE(parts.playerAnimation->gameObject().activeInHierarchy());
  EXPECT_GT(glm::length(parts.movingCam->transform().position() - start), 1.0f);
  EXPECT_TRUE(LevelHandler::_instance->PacksLoaded().empty()) << "no pack before a mode is chosen";
}

TEST(FullScene, TheBallLeavesTheHandWithinAFifthOfASecondOfTheLift) {
  FullScene f;
  BBGameManager::_siGameState = 1;
  f.load();
  f.world.input().setScreenSize(720, 1280);
  BBGameManager* gm = BBGameManager::sInstance.get();
  BBSideControlHandler* flick = BBSideControlHandler::sinstance.get();
  ASSERT_NE(gm, nullptr);
  ASSERT_NE(flick, nullptr);
  ASSERT_TRUE(f.runUntil([&] { return flick->AcceptsPress(); }, 5.0, 1.0f / 60));
  // A press held until the shooter stands in his aiming pose, then a drag and the lift.
  f.world.input().pushPointerDown({216, 448});
  f.run(1.0, 1.0f / 60);
  f.world.input().pushPointerMove({330, 640});
  f.run(1.0 / 60, 1.0f / 60);
  f.world.input().pushPointerUp({330, 640});
  const double lift = f.world.time().now();
  ASSERT_TRUE(f.runUntil([&] { return flick->mePlayerState == ePlayerState::Release; }, 1.0, 1.0f / 60))
      << "the ball was never thrown";
  EXPECT_LE(f.world.time().now() - lift, 0.2 + 1.0 / 60) << "the throw keeps the ball in hand too long";
  EXPECT_EQ(flick->_GoThrowedBall->name(), "FlickedObject");
}
