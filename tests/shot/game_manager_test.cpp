// The game manager: scene start into the menu or straight into a mode, spawning balls,
// restart and go-to-menu, pause and resume in flight, the app going to the background, the
// shadow setting, the played-with-everything achievements and the move-towards step.
#include "shot_stage.h"

#include "bridge/external_interface_handler.h"
#include "engine/scene3d/light.h"
#include "gameplay/pref_keys.h"

namespace {

using namespace shottest;

TEST(GameManagerStart, FirstStartShowsTheMenuRemovesTheSplashAndKeepsTheScreenAwake) {
  // This is a static that keeps its value from one stage to the next, so it is zeroed to make the
  // stage below count as the first start of a run.
  BBGameManager::_sflGameSleepTime = 0;
  Stage s;
  engine::GameObject* splash = s.world.createObject("SplashCanvas");
  // The reference turns false once its object is destroyed, which the raw pointer could not show.
  engine::ObjectRef splashRef(splash);
  s.world.input().sleepTimeout = 45;
  // Set before the first frame, because that frame runs the scene start which reads it: 0 leads to
  // the menu, 1 to Arcade and 2 to Time Attack.
  BBGameManager::_siGameState = 0;
  s.frame();
  EXPECT_FALSE(splashRef);
  EXPECT_EQ(BBGameManager::_sflGameSleepTime, 45);
  EXPECT_EQ(s.world.input().sleepTimeout, -1);
  // Exactly one call: the menu is loaded, and nothing of the gameplay screen is touched.
  ASSERT_EQ(s.hub.calls.size(), 1u);
  EXPECT_EQ(s.hub.calls[0].what, "load");
  EXPECT_EQ(s.hub.calls[0].name, "MainMenu_Android");
  EXPECT_EQ(s.hub.calls[0].manager, eScreenManager::Main);
  EXPECT_EQ(s.gm()._eGameState, eGameState::None);
  EXPECT_EQ(s.levels.loadLevels, 0);
  EXPECT_FALSE(s.gm()._GoCreatedBall);
  EXPECT_EQ(s.sound.musicChecks, 1);
  EXPECT_EQ(s.sound.soundChecks, 1);
  // The sleep time-out is taken over once per run, not again on a reload.
  Stage again;
  // A second stage plays the part of a reload. The static already holds 45, so the new value of 30
  // is neither stored nor replaced by -1.
  again.world.input().sleepTimeout = 30;
  again.frame();
  EXPECT_EQ(BBGameManager::_sflGameSleepTime, 45);
  EXPECT_EQ(again.world.input().sleepTimeout, 30);
}

TEST(GameManagerStart, ARestartEntersTheChosenModeAndSpawnsTheFirstBallWithTheFirstLevel) {
  struct Case {
    int si;
    eGameTypes type;
    int nullCallbacks;  // Arcade hands the template's handler a return of control
  } cases[] = {{1, eGameTypes::Arcade, 1}, {2, eGameTypes::TimeAttack, 0}};
  for (const Case& c : cases) {
    Stage s;
    // The manager starts with the opposite type, so the check below passes only if _siGameState
    // really decided the mode.
    s.gm()._eGameTypes = c.type == eGameTypes::Arcade ? eGameTypes::TimeAttack : eGameTypes::Arcade;
    BBGameManager::_siGameState = c.si;
    s.frame();
    EXPECT_EQ(s.gm()._eGameTypes, c.type) << c.si;
    ASSERT_EQ(s.hub.calls.size(), 2u) << c.si;
    EXPECT_EQ(s.hub.calls[0].what, "remove");
    EXPECT_EQ(s.hub.calls[0].name, "MainMenu_Android");
    EXPECT_EQ(s.hub.calls[1].name, "Gameplay");
    EXPECT_EQ(s.sound.tracks, std::vector<std::string>{"Gameplay"}) << c.si;
    EXPECT_EQ(s.levels.loadLevels, 1) << c.si;
    ASSERT_TRUE(s.gm()._GoCreatedBall) << c.si;
    EXPECT_EQ(s.gm()._GoCreatedBall->name(), "BasketBall");
    EXPECT_EQ(s.control().mTrFlickObject.get(), s.gm()._GoCreatedBall.get());
    auto log = engine::log::recent();
    // The Time Attack case expects 0 right after Arcade has logged one such line, so the recent
    // log must not carry lines over from one stage to the next.
    EXPECT_EQ(std::count(log.begin(), log.end(), "NULL Call Back :"), c.nullCallbacks) << c.si;
  }
}

TEST(GameManagerBalls, AnUnthrownBallGoesASecondAfterTheNextSpawnAThrownOneIsLeftToFade) {
  Stage s;
  s.startGame(1);
  engine::ObjectRef first = s.gm()._GoCreatedBall;
  // Asking for control again spawns another ball although the first was never thrown.
  s.gm().ActivateControl(ePlayerState::Tap);
  engine::ObjectRef second = s.gm()._GoCreatedBall;
  EXPECT_NE(first.get(), second.get());
  // The cloth collider rides on the newest ball.
  EXPECT_EQ(s.parts.clothCollider->parent(), second.get());
  // The two runs bracket the delay of one second: the old ball is still there at 0.9 s and gone by
  // 1.1 s.
  s.run(0.9);
  EXPECT_TRUE(first);
  s.run(0.2);
  EXPECT_FALSE(first);
  // A thrown ball is named FlickedObject and survives the next spawn.
  second->setName("FlickedObject");
  s.gm().ActivateControl(ePlayerState::Tap);
  // Well past the second after which an unthrown ball would have been removed.
  s.run(1.5);
  EXPECT_TRUE(second);
  // The new ball's handler carries the manager's callback and starts disabled and clear.
  auto* handler = s.gm()._GoCreatedBall->getComponent<BBFlickItemHandler>();
  EXPECT_TRUE(handler->ControlCallBack);
  EXPECT_FALSE(handler->enabled());
  EXPECT_EQ(BBFlickItemHandler::_sinstance.get(), handler);
}

TEST(GameManagerBalls, InLevelEditModeTheClothColliderStaysPut) {
  Stage s;
  // Must come before startGame, since the first ball is spawned there and that is when the
  // collider would be attached to it.
  s.levels.editMode = true;
  s.startGame(1);
  EXPECT_EQ(s.parts.clothCollider->parent(), nullptr);
}

TEST(GameManagerPause, PauseInFlightFreezesBallAndShooterAndResumeGivesTheExactVelocityBack) {
  Stage s;
  s.startGame(1);
  s.flick({300, 640}, {420, 800});
  engine::GameObject* ball = s.gm()._GoCreatedBall.get();
  ASSERT_TRUE(s.runUntil([&] { return ball->name() == "FlickedObject"; }, 1.0));
  s.run(0.2);
  auto* rb = ball->getComponent<engine::RigidBody>();
  // A copy taken in mid-flight, after gravity has changed the launch velocity, so giving back the
  // launch value on resume would be noticed.
  const Vec3 flying = rb->velocity();
  s.gm()._eGameState = eGameState::Pause;
  s.gm().OnPauesEvent();
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_EQ(s.gm().mVelocityOnPause, flying);
  EXPECT_EQ(s.parts.playerAnimation->speed("Release"), 0.0f);
  EXPECT_EQ(s.screen.interactions, std::vector<bool>{false});
  const Vec3 at = ball->transform().position();
  s.run(1.0);
  // Compared exactly: a kinematic body is not moved by gravity or its old velocity, so one second
  // of frames must leave it where it was.
  EXPECT_EQ(ball->transform().position(), at);
  s.gm().OnResumeEvent();
  EXPECT_EQ(s.gm()._eGameState, eGameState::GamePlay);
  EXPECT_FALSE(rb->isKinematic());
  // Also exact, because the stored velocity is handed back as it was, with no frame run since the
  // resume that could alter it.
  EXPECT_EQ(rb->velocity(), flying);
  EXPECT_EQ(s.parts.playerAnimation->speed("Release"), 1.0f);
  EXPECT_EQ(s.screen.interactions, (std::vector<bool>{false, true}));
  s.frame();
  EXPECT_NE(ball->transform().position(), at);
}

TEST(GameManagerPause, ResumeGivesTheSavedVelocityOnlyToTheBallThePauseFroze) {
  Stage s;
  s.startGame(1);
  s.flick({300, 640}, {300, 590});  // short: it lands and rolls
  // Taken before the hand-over, because _GoCreatedBall points to the next ball by the time the
  // pause comes.
  engine::GameObject* thrown = s.gm()._GoCreatedBall.get();
  auto* handler = thrown->getComponent<BBFlickItemHandler>();
  ASSERT_TRUE(s.runUntil([&] { return handler->mbIsGrounded; }, 5.0));
  s.run(0.2);
  ASSERT_NE(s.gm()._GoCreatedBall.get(), thrown) << "the next ball is in hand";
  auto* rolling = thrown->getComponent<engine::RigidBody>();
  // The ball has to be rolling still; at rest, the check after the resume would hold even if its
  // velocity had been overwritten with zero.
  ASSERT_GT(glm::length(rolling->velocity()), 0.1f);
  // The pause freezes the ball in hand (the newest); the landed one was not frozen.
  s.gm().OnPauesEvent();
  EXPECT_EQ(s.gm().ball.get(), s.gm()._GoCreatedBall->getComponent<engine::RigidBody>());
  // The ball in hand was not moving, so the saved velocity is zero. Given to the rolling ball, it
  // would stop it.
  EXPECT_EQ(s.gm().mVelocityOnPause, Vec3(0));
  // No frame runs between this reading and the next one, so any difference could come only from
  // OnResumeEvent.
  const Vec3 before = rolling->velocity();
  s.gm().OnResumeEvent();
  EXPECT_EQ(rolling->velocity(), before) << "the rolling ball is not stopped dead";
  EXPECT_TRUE(s.gm()._GoCreatedBall->getComponent<engine::RigidBody>()->isKinematic()) << "the ball in hand stays put";
}

TEST(GameManagerPause, TheBackgroundPausesPlayAndComingBackOpensThePauseScreenUnlessAButtonWasPressed) {
  for (bool buttonPressed : {false, true}) {
    Stage s;
    s.startGame(1);
    s.gm()._IsPauseButtonsClicked = buttonPressed;
    ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
    ASSERT_TRUE(gateway);
    // Switched on first, so that finding it off after the pause proves that going to the
    // background changed it.
    gateway->ExternalBackGroundAds(eEXTERNAL_BackGround_FullAds::Activate);
    s.world.applicationPause(true);
    EXPECT_EQ(s.gm()._eGameState, eGameState::Pause);
    EXPECT_EQ(gateway->ExternalBackGroundAds(), eEXTERNAL_BackGround_FullAds::Deactivate);
    s.world.applicationPause(false);
    // Coming back counts as one click on pause, unless a button press had already been noted
    // before the app left the foreground.
    EXPECT_EQ(s.screen.pauseClicks, buttonPressed ? 0 : 1) << buttonPressed;
  }
  // Outside play the background changes nothing.
  Stage menu;
  menu.frame();
  menu.world.applicationPause(true);
  EXPECT_EQ(menu.gm()._eGameState, eGameState::None);
  menu.world.applicationPause(false);
  EXPECT_EQ(menu.screen.pauseClicks, 0);
}

TEST(GameManagerEvents, RestartAndGoToMenuPrepareTheReload) {
  Stage s;
  s.startGame(2);
  // Time stands still, as it can when the player leaves from a paused game. The reload has to
  // start with time running, so both events must set the scale back to 1.
  s.world.setTimeScale(0);
  s.gm().OnGameRestartEvent();
  EXPECT_EQ(s.world.timeScale(), 1);
  EXPECT_EQ(s.levels.destroyedPacks, 1);
  EXPECT_TRUE(s.hub.applicationLoaded);
  // A restart keeps the mode's number, so the reloaded scene goes straight back into Time Attack;
  // going to the menu sets 0 instead.
  EXPECT_EQ(BBGameManager::_siGameState, 2);
  s.world.setTimeScale(0);
  // Cleared so that the second event has to request the load itself; the pack count simply goes on
  // from 1 to 2.
  s.hub.applicationLoaded = false;
  s.gm().OnGoToMainMenuEvent();
  EXPECT_EQ(BBGameManager::_siGameState, 0);
  EXPECT_EQ(s.world.timeScale(), 1);
  EXPECT_EQ(s.levels.destroyedPacks, 2);
  EXPECT_TRUE(s.hub.applicationLoaded);
}

TEST(GameManagerShadows, TheShadowsPreferenceSetsEveryListedLight) {
  struct Case {
    int pref;
    float strength;
  } cases[] = {{0, 0.5f}, {1, 0.0f}, {7, 0.0f}};
  for (const Case& c : cases) {
    Stage s;
    engine::GameObject* sun = s.world.createObject("Sun");
    auto* light = sun->addComponent<engine::DirectionalLight>();
    // A starting strength that none of the cases expects, so a light that was left untouched fails
    // each of them.
    light->shadowStrength = 0.25f;
    s.data()._GoDirectionalLight.emplace_back(sun);
    s.world.prefs().setInt(PrefKeys::Shadows, c.pref);
    // Going to the menu serves here as the event that applies the preference: 0 means shadows at
    // half strength, any other tested value means none.
    s.gm().OnGoToMainMenuEvent();
    EXPECT_FLOAT_EQ(light->shadowStrength, c.strength) << c.pref;
  }
}

TEST(GameManagerAchievements, PlayingWithEveryShooterAndEveryBallUnlocksSevenAndEight) {
  Stage s;
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  ASSERT_TRUE(gateway);
  // "Player0".."Player3" / "Ball0".."Ball4" (owned) make the unlock hold once asked.
  for (int i = 0; i <= 3; ++i) s.world.prefs().setInt("Player" + std::to_string(i), 1);
  for (int i = 0; i <= 4; ++i) s.world.prefs().setInt("Ball" + std::to_string(i), 1);
  // The keys with an underscore record having played with a shooter or ball, apart from owning it.
  // Three of the four shooters are marked here, so nothing may unlock yet.
  for (int i = 0; i <= 2; ++i) s.world.prefs().setInt("Player_" + std::to_string(i), 1);
  s.gm().PlayedWithAllCharacters();
  EXPECT_EQ(s.world.prefs().getInt("Acheivement8"), 0);
  EXPECT_EQ(s.world.prefs().getInt("Acheivement7"), 0);
  s.world.prefs().setInt("Player_3", 1);
  s.gm().PlayedWithAllCharacters();
  // The fourth shooter completes the shooters' achievement alone; the one for balls stays locked
  // until all five ball keys are set.
  EXPECT_EQ(s.world.prefs().getInt("Acheivement8"), 1);
  EXPECT_EQ(s.world.prefs().getInt("Acheivement7"), 0);
  for (int i = 0; i <= 4; ++i) s.world.prefs().setInt("Ball_" + std::to_string(i), 1);
  s.gm().PlayedWithAllCharacters();
  EXPECT_EQ(s.world.prefs().getInt("Acheivement7"), 1);
}

TEST(GameManagerMoves, MoveTowardsStepsWithoutOvershootAndDeactivatesAtTheTarget) {
  Stage s;
  s.frame();
  engine::GameObject* node = s.world.createObject("Mover");
  node->transform().setLocalPosition({0, 0, 0});
  const Vec3 target{1, 0, 0};
  s.gm().MoveTowardsMethod(true, node, {}, target, 30);  // 30 × 1/60 = 0.5 per step
  EXPECT_NEAR(node->transform().localPosition().x, 0.5f, 1e-5f);
  // The second step covers the remaining 0.5 and lands on the target itself, which is why the
  // comparison is exact.
  s.gm().MoveTowardsMethod(true, node, {}, target, 30);
  EXPECT_EQ(node->transform().localPosition(), target);
  EXPECT_TRUE(node->activeSelf());
  // Arriving and switching off take separate calls: the step that reaches the target leaves the
  // node active, and the next call, finding it already there, deactivates it.
  s.gm().MoveTowardsMethod(true, node, {}, target, 30);
  EXPECT_FALSE(node->activeSelf());
  s.gm().MoveTowardsMethod(true, nullptr, {}, target, 30);  // nothing to move: nothing happens
}

TEST(GameManagerLevels, PoleRestoresItsRecordedPoseAndTheBoardBlinkToggles) {
  Stage s;
  // The scene start runs in this frame, so the pose read below is the one the manager has on
  // record.
  s.frame();
  const engine::Quat q = s.parts.basketPole->transform().localRotation();
  const Vec3 p = s.parts.basketPole->transform().localPosition();
  s.parts.basketPole->transform().setLocalPosition({3, 1, 2});
  s.parts.basketPole->transform().setLocalEulerAngles({0, 40, 0});
  s.gm().PolerotaionsWhileLoadingLevel();
  EXPECT_EQ(s.parts.basketPole->transform().localPosition(), p);
  // The dot product of two unit quaternions is 1 when they describe the same rotation. A leftover
  // turn of 40 degrees would give cos 20°, about 0.94.
  EXPECT_NEAR(glm::dot(s.parts.basketPole->transform().localRotation(), q), 1.0f, 1e-6f);
  s.gm().BoardBlinking(true);
  EXPECT_TRUE(s.parts.boardBlink->activeSelf());
  s.gm().BoardBlinking(false);
  EXPECT_FALSE(s.parts.boardBlink->activeSelf());
}

}  // namespace
