// The shooter's placement, perks, usage keys and cheer switch; the menu camera's fly-around
// leg by leg; the walk-in from the tap-to-play screen to the start of play.
#include "scene_fixture.h"

#include "gameplay/levels/camera_movement.h"
#include "gameplay/levels/player_handler.h"
#include "gameplay/levels/player_walking.h"

#include "engine/scene3d/animation.h"
#include "engine/scene3d/camera.h"

using namespace simtest;

namespace {
// Equal to the default step of run and runUntil, so frames are the same length whichever way a
// test advances the world.
constexpr float kDt = 0.02f;
engine::GameObject* Model(const SideControlParts& p) { return &p.playerAnimation->gameObject(); }
}  // namespace

TEST(PlayerPlacement, PositionOneWithRadiusEightStandsEightUnitsAlongTheGoalsRightFacingIt) {
  SceneFixture f;
  const SideControlParts& parts = f.load();
  PlayerHandler* player = PlayerHandler::_sinstance.get();
  player->_PlayerInfo = PlayerInfo{};
  // The radius and position number alone fix the spot: the goal's position plus its right vector
  // times 8. Only x and z are compared with it, as the height is not taken from the goal.
  player->_PlayerInfo._iArcRadius = 8;
  player->_PlayerInfo._iPosNumber = 1;
  player->UpdatePlayerInfo();
  const engine::Transform& goal = parts.goalObject->transform();
  const Vec3 expected = goal.position() + goal.right() * 8.0f;
  const Vec3 at = parts.player->transform().position();
  EXPECT_NEAR(at.x, expected.x, 1e-4f);
  EXPECT_NEAR(at.z, expected.z, 1e-4f);
  EXPECT_NEAR(at.y, 0.0f, 1e-5f) << "keeps his own height";
  // A dot product above 0.99999 leaves room for about a quarter of a degree between the two
  // directions.
  EXPECT_GT(glm::dot(parts.player->transform().forward(), -goal.right()), 0.99999f);
  // The next frame re-places him only when asked to.
  parts.player->transform().setPosition(Vec3(1, 0, -1));
  // Five frames of 0.02 s must leave the hand-set position untouched, hence the exact comparison.
  f.run(0.1);
  EXPECT_EQ(parts.player->transform().position(), Vec3(1, 0, -1));
  // The flag is a one-shot request: a frame that finds it set places the shooter again and clears
  // it, which the last check confirms.
  player->mbUpdatePlayerPos = true;
  f.run(0.04);
  EXPECT_NEAR(parts.player->transform().position().z, expected.z, 1e-4f);
  EXPECT_FALSE(player->mbUpdatePlayerPos);
}

namespace {
// One row of the perk table: the chosen shooter and game state going in, then the arguments each
// hook must receive, in call order. An empty list means that the hook must not be called at all,
// which differs from a call with 0.
struct PerkCase {
  int shooter;
  int mode;  // _siGameState
  std::vector<int> hidden;
  std::vector<float> time;
  std::vector<int> balls;
};
}  // namespace

class ShooterPerks : public ::testing::TestWithParam<PerkCase> {};

TEST_P(ShooterPerks, HideDotsAndGiveTimeOrBalls) {
  const PerkCase& c = GetParam();
  SceneFixture f;
  f.load();
  // The scene loads in the default state 1 and the row's mode is set afterwards, so it only has to
  // be in place when PlayerUsage asks for it.
  f.calls.siGameState = c.mode;
  f.world.prefs().setInt("PlayerNumb", c.shooter);
  PlayerHandler* player = PlayerHandler::_sinstance.get();
  player->PlayerUsage();
  EXPECT_EQ(player->_StrPlayerUse, "Use" + std::to_string(c.shooter));
  EXPECT_EQ(f.calls.spheresHidden, c.hidden);
  EXPECT_EQ(f.calls.timeAdded, c.time);
  EXPECT_EQ(f.calls.ballsAdded, c.balls);
}

// Shooter 3 has three rows because his extra depends on the mode: 10 seconds in mode 2, one ball
// in mode 1 and nothing in mode 0. Shooter 2 calls the dots hook with 0, whereas shooter 4 does
// not call it.
INSTANTIATE_TEST_SUITE_P(Shooters, ShooterPerks,
                         ::testing::Values(PerkCase{0, 1, {2}, {}, {}}, PerkCase{1, 1, {1}, {}, {}},
                                           PerkCase{2, 2, {0}, {}, {}}, PerkCase{3, 2, {1}, {10.0f}, {}},
                                           PerkCase{3, 1, {1}, {}, {1}}, PerkCase{3, 0, {1}, {}, {}},
                                           PerkCase{4, 1, {}, {}, {}}));

TEST(ShooterUsage, KeysFollowTheSelectionAndTheBallMaterialTakesItsTexture) {
  SceneFixture f;
  const SideControlParts& parts = f.load();
  PlayerHandler* player = PlayerHandler::_sinstance.get();
  engine::Prefs& prefs = f.world.prefs();
  prefs.setInt("PlayerNumb", 2);
  prefs.setInt("BallNumb", 3);
  // PlayerNumber and PlayerNumb are separate keys and get different values to tell them apart.
  // SetUsage writes under PlayerNumber, so 7 lands in Use1; _iPlayerUse writes under the key that
  // PlayerUsage built from PlayerNumb, so 9 lands in Use2.
  prefs.setInt("PlayerNumber", 1);
  player->PlayerUsage();
  player->BallUsage();
  EXPECT_EQ(player->_StrPlayerUse, "Use2");
  EXPECT_EQ(player->_StrBallUse, "BallUse3");
  EXPECT_EQ(parts.basketBallMaterial->mainTexture, parts.ballTextures[3]);
  EXPECT_EQ(parts.rendBallMaterial->mainTexture, parts.ballTextures[3]);
  player->SetUsage(0, 7);  // under the shop's selected number
  EXPECT_EQ(prefs.getInt("Use1"), 7);
  // The first argument does not choose the key: the value goes under BallUse3, from BallNumb, and
  // _iBallUse without an argument reads that same entry back.
  player->SetBallUsage(0, 4);
  EXPECT_EQ(prefs.getInt("BallUse3"), 4);
  player->_iPlayerUse(9);
  EXPECT_EQ(prefs.getInt("Use2"), 9);
  EXPECT_EQ(player->_iBallUse(), 4);
  // A ball number the scene has no texture for leaves the material as it was.
  prefs.setInt("BallNumb", 42);
  player->SetBallMaterial();
  EXPECT_EQ(parts.basketBallMaterial->mainTexture, parts.ballTextures[3]);
}

TEST(ShooterCheer, SwitchesToTheSuccessCameraAndBack) {
  SceneFixture f;
  const SideControlParts& parts = f.load();
  PlayerHandler* player = PlayerHandler::_sinstance.get();
  // The flag chooses between cheer and play, and the two state values are handed on to the
  // setPlayerState and setGameState hooks. Each call therefore adds one entry to both logs
  // compared below.
  player->StartSuccessSadAnimation(true, PlayerStateValue::Happy, GameStateValue::None);
  EXPECT_TRUE(parts.successCamera->activeSelf());
  EXPECT_FALSE(Model(parts)->activeSelf());
  // activeInHierarchy also depends on the parents, so this fails if the copy is switched on under
  // an inactive object.
  EXPECT_TRUE(parts.successAnimationObject->activeInHierarchy());
  player->StartSuccessSadAnimation(false, PlayerStateValue::Tap, GameStateValue::GamePlay);
  EXPECT_FALSE(parts.successCamera->activeSelf());
  EXPECT_TRUE(Model(parts)->activeSelf());
  EXPECT_EQ(f.calls.playerStates, (std::vector<int>{PlayerStateValue::Happy, PlayerStateValue::Tap}));
  EXPECT_EQ(f.calls.gameStates, (std::vector<int>{GameStateValue::None, GameStateValue::GamePlay}));
  // The cheering copy stands where the shooter stands.
  player->StartSuccessSadAnimation(true, PlayerStateValue::Sad, GameStateValue::None);
  const Vec3 d = parts.successAnimationObject->transform().position() - parts.player->transform().position();
  EXPECT_LT(glm::length(d), 1e-3f);
}

namespace {
// Runs frames until the fly-around is on leg `leg` (or the time is out).
bool UntilLeg(SceneFixture& f, CameraMovement& fly, int leg, double seconds) {
  // runUntil steps before it tests, so at least one frame passes even when the fly-around is on
  // the wanted leg already.
  return f.runUntil([&] { return fly._iCameraNumber == leg; }, seconds, kDt);
}
}  // namespace

TEST(MenuFlyAround, FliesEachLegFromItsStartToItsEndThenLoops) {
  SceneFixture f;
  f.calls.siGameState = 0;
  const SideControlParts& parts = f.load();
  CameraMovement* fly = CameraMovement::_instance.get();
  ASSERT_EQ(fly->_CamMove.size(), 3u);
  // Nothing is switched over until a frame has run, so the hidden model and the disabled gameplay
  // camera are checked after this step.
  f.world.step(kDt);
  EXPECT_FALSE(Model(parts)->activeSelf()) << "the shooter waits out of sight";
  EXPECT_FALSE(parts.userCamera->getComponent<engine::Camera>()->enabled());
  engine::Transform& cam = parts.movingCam->transform();
  for (int leg = 0; leg < 3; ++leg) {
    const CameraMovingInfo& info = fly->_CamMove[static_cast<size_t>(leg)];
    if (leg > 0) {
      // The leg starts from its own start pose.
      EXPECT_LT(glm::length(cam.localPosition() - info._V3Startposi), 0.2f) << leg;
    }
    const double began = f.world.time().time;
    const float distance = glm::length(info._V3EndPosi - info._V3Startposi);
    // The angles move together in a straight line, so the turn takes its length over the speed.
    const float turn = glm::length(info._V3Endrotation - info._V3StartRotation);
    // A leg lasts until both its movement and its turn are done. For instance, 10 units at 5 a
    // second with a 90 degree turn at 30 a second takes max(2, 3) = 3 seconds.
    const double expected = std::max(distance / info._flMovingSpeed, turn / info._flRotationSpeed);
    Vec3 last(0);
    ASSERT_TRUE(f.runUntil(
        [&] {
          // The position is noted only while this leg is still current. In the frame where the
          // number changes the camera may already stand at the next leg's start, so reading it
          // after the wait would compare the wrong pose.
          if (fly->_iCameraNumber == leg) last = cam.localPosition();
          return fly->_iCameraNumber != leg;
        },
        expected + 2.0, kDt))
        << "leg " << leg;
    EXPECT_NEAR(f.world.time().time - began, expected, 0.1) << "leg " << leg;
    EXPECT_LT(glm::length(last - info._V3EndPosi), 1e-3f) << "leg " << leg << " ends at its end";
  }
  // The leg number returning to 0 after leg 2 is what shows the loop; the start pose is compared
  // with the same slack as before, for movement made in the switching frame.
  ASSERT_TRUE(UntilLeg(f, *fly, 0, 1.0));
  EXPECT_LT(glm::length(cam.localPosition() - fly->_CamMove[0]._V3Startposi), 0.2f) << "and round again";
}

TEST(MenuFlyAround, ALegThatEndsOnEitherEndsWithTheFirstReached) {
  SceneFixture f;
  f.calls.siGameState = 0;
  f.load();
  CameraMovement* fly = CameraMovement::_instance.get();
  CameraMovingInfo quick;
  quick._V3Startposi = Vec3(0, 5, -10);
  quick._V3EndPosi = Vec3(0, 5, -9);  // one metre at 1 m/s
  quick._V3StartRotation = Vec3(10, 0, 0);
  quick._V3Endrotation = Vec3(10, 90, 0);  // 90 degrees at 10 degrees a second
  quick._flMovingSpeed = 1;
  quick._flRotationSpeed = 10;
  // With this flag set the leg ends as soon as either part is done: the movement takes 1 s and the
  // turn 90 / 10 = 9 s, so about 1 s is expected rather than 9.
  quick._boRotationMovement = true;
  // The list is replaced before the first step, so the first leg flown is already one of these.
  fly->_CamMove = {quick, quick, quick};
  f.world.step(kDt);
  const double began = f.world.time().time;
  ASSERT_TRUE(UntilLeg(f, *fly, 1, 5.0));
  EXPECT_NEAR(f.world.time().time - began, 1.0, 0.1);
}

TEST(MenuFlyAround, StopsForGoodWhenAGameStarts) {
  SceneFixture f;
  f.calls.siGameState = 0;
  const SideControlParts& parts = f.load();
  // The camera flies for a second first, so that there is a movement under way to stop.
  f.run(1.0);
  CameraMovement::_instance->StopMovingCam();
  EXPECT_TRUE(Model(parts)->activeSelf());
  EXPECT_TRUE(parts.userCamera->getComponent<engine::Camera>()->enabled());
  EXPECT_FALSE(parts.movingCam->activeInHierarchy());
  const Vec3 where = parts.movingCam->transform().position();
  f.run(1.0);
  // Compared exactly: another second of frames must not move the camera at all.
  EXPECT_EQ(parts.movingCam->transform().position(), where);
}

TEST(MenuFlyAround, DoesNothingWhenTheSceneStartsInAMode) {
  SceneFixture f;
  // With a state of 1 at load the fly-around never takes over, so the model and gameplay camera
  // stay on without any call to StopMovingCam.
  f.calls.siGameState = 1;
  const SideControlParts& parts = f.load();
  const Vec3 where = parts.movingCam->transform().position();
  f.run(2.0);
  EXPECT_TRUE(Model(parts)->activeSelf());
  EXPECT_TRUE(parts.userCamera->getComponent<engine::Camera>()->enabled());
  EXPECT_EQ(parts.movingCam->transform().position(), where);
}

TEST(WalkIn, WalksToHisSpotSettlesTheCameraAndStartsPlayOnce) {
  SceneFixture f;
  f.calls.siGameState = 0;  // from the menu, its fly-around running
  const SideControlParts& parts = f.load();
  auto* walk = parts.player->getComponent<PlayerWalking>();
  ASSERT_FALSE(walk->enabled());
  f.run(0.2);
  ASSERT_FALSE(Model(parts)->activeSelf());
  f.calls.siGameState = 1;  // the menu's choice
  // Enabling the component is what starts the walk. The next frame starts the clip, shows the
  // model again and hands the view from the menu camera to the gameplay camera.
  walk->setEnabled(true);
  f.world.step(kDt);
  EXPECT_EQ(parts.playerAnimation->currentClip(), "WalkTap");
  // The walk is seen through the gameplay camera, the shooter in view.
  EXPECT_TRUE(Model(parts)->activeSelf());
  EXPECT_TRUE(parts.userCamera->getComponent<engine::Camera>()->enabled());
  EXPECT_FALSE(parts.movingCam->activeInHierarchy());
  EXPECT_GT(glm::dot(parts.player->transform().forward(), Vec3(0, 0, 1)), 0.999f) << "walks facing his way";
  const double began = f.world.time().time;
  // The walk goes straight at constant speed, so its time is distance over speed: 3 units at 1.5 a
  // second would take 2 s.
  const double expected = glm::length(walk->_V3PlayerEndPosition - walk->_V3PlayerStartPosi) / walk->_fSpeed;
  ASSERT_TRUE(f.runUntil([&] { return f.calls.gameplayStarts > 0; }, expected + 2.0, kDt));
  EXPECT_NEAR(f.world.time().time - began, expected, 0.1);
  EXPECT_LT(glm::length(parts.player->transform().position() - walk->_V3PlayerEndPosition), 1e-4f);
  EXPECT_FALSE(walk->enabled());
  // The camera has travelled from where the walk put it towards its level pose.
  const float left = glm::length(parts.userCamera->transform().position() - walk->_V3CamLevelPosition);
  // The camera need not have arrived when play starts; it only has to be nearer to its level pose
  // than the walk's camera end position is.
  EXPECT_LT(left, glm::length(walk->_V3CamEndPosition - walk->_V3CamLevelPosition));
  // Two more seconds of frames would reveal a start that is repeated after the walk is over.
  f.run(2.0);
  EXPECT_EQ(f.calls.gameplayStarts, 1);
}

TEST(WalkIn, ATapDuringTheWalkEndsItWithoutASecondStart) {
  SceneFixture f;
  const SideControlParts& parts = f.load();
  auto* walk = parts.player->getComponent<PlayerWalking>();
  walk->setEnabled(true);
  f.run(0.6);
  walk->PlayStartedByTap();
  const Vec3 where = parts.player->transform().position();
  f.run(5.0);
  // Zero, not one: a walk ended by a tap leaves the start hook uncalled, while a walk that runs
  // its course calls it once.
  EXPECT_EQ(f.calls.gameplayStarts, 0);
  EXPECT_EQ(parts.player->transform().position(), where);
  EXPECT_FALSE(walk->enabled());
}
