// SoundHandler: which clip each identifier plays, the persisted volumes and the first start,
// silencing at volume 0, the fire loop, and the cross-fade between background tracks.
#include "gameplay/hud/hud_calls.h"
#include "gameplay/pref_keys.h"
#include "gameplay/sound/sound_fading.h"
#include "gameplay/sound/sound_handler.h"
#include "gameplay/sound/sound_scene.h"
#include "gameplay/sound/sound_triggers.h"
#include "hud_test_support.h"

#include "engine/core/object.h"

#include <optional>
#include <string>

namespace {

using hudtest::Clip;
using hudtest::PlayedClips;

// Plays sounds and music through a handler built in an otherwise plain world and reads the results
// from the audio play log and the state of the sources. MakeHandler only assembles the objects;
// Started also runs the first frame, applies the stored volumes and empties the log, so its
// callers measure their own sounds alone. The volumes live in the preferences, which therefore
// have to be set before the handler's first frame. One test uses BuildSoundHandler instead, to
// check the clips that the scene set-up assigns.
class SoundHandlerTest : public hudtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    HudCalls::reset();
    // Later launches: volumes already stored, so the first-start defaults stay out of the way.
    prefs().setInt(PrefKeys::InitialVolume, 1);
    prefs().setFloat(PrefKeys::SoundsVolume, 1.0f);
    prefs().setFloat(PrefKeys::MusicVolume, 1.0f);
  }
  void TearDown() override {
    // The hooks are global and tests store lambdas in them that refer to their own locals, so they
    // are dropped before those could be called by a later test.
    HudCalls::reset();
    WorldTest::TearDown();
  }
  // A handler whose every clip is named after its field, so a play shows which field it used.
  SoundHandler* MakeHandler() {
    engine::GameObject* root = world().createObject("SoundHandler");
    auto* music = world().createObject("MusicSource", root)->addComponent<engine::audio::AudioSource>();
    music->setLoop(true);
    auto* sound = world().createObject("SoundSource", root)->addComponent<engine::audio::AudioSource>();
    // The component exists before its fields are filled, so no frame may be stepped until this
    // function has returned.
    auto* h = root->addComponent<SoundHandler>();
    h->_MusicSource = music;
    h->_SoundSource = sound;
    h->_AcPoleBoardSound = Clip("_AcPoleBoardSound");
    h->_AcButtonClick = Clip("_AcButtonClick");
    h->_AcRevive = Clip("_AcRevive");
    h->_AcFireGoalNormal = Clip("_AcFireGoalNormal");
    h->_AcFireGoalPerfect = Clip("_AcFireGoalPerfect");
    h->_AcGoalNormal = Clip("_AcGoalNormal");
    h->_AcGoalPerfect = Clip("_AcGoalPerfect");
    h->_AcTimeOutBuzzer = Clip("_AcTimeOutBuzzer");
    h->_AcFireBallTrow = Clip("_AcFireBallTrow");
    h->_AcFireLoop = Clip("_AcFireLoop");
    h->_AcPoleMove = Clip("_AcPoleMove");
    h->_AcHandsblock = Clip("_AcHandsblock");
    h->_AcHandsMove = Clip("_AcHandsMove");
    h->_AcCrowdGoalMade = Clip("_AcCrowdGoalMade");
    h->_AcCrowdGoalMiss = Clip("_AcCrowdGoalMiss");
    h->_AcBonusShotPopUp = Clip("_AcBonusShotPopUp");
    h->_AcTimeUpPopUp = Clip("_AcTimeUpPopUp");
    h->_AcCoindAdd = Clip("_AcCoindAdd");
    h->_AcBallTap = Clip("_AcBallTap");
    h->_AcMainMenu = Clip("_AcMainMenu", 20);
    h->_AcGamePlay = Clip("_AcGamePlay", 20);
    return h;
  }
  SoundHandler* Started() {
    SoundHandler* h = MakeHandler();
    Step();
    h->CheckSoundState();
    h->CheckMusicState();
    // Cleared last, so that nothing played during the start appears in a test's log.
    engine::audio::clearPlayLog();
    return h;
  }
};

struct ClipCase {
  ePlayClip id;
  const char* field;  // null: the identifier plays nothing
};

// Two tests share this table. One expects the field's name in the log; the other expects the
// identifier's own name and uses `field` only to tell silent rows apart. BallTap is silent here
// although it has a clip, because that clip is played through PlayOneShotClipBallTap, which takes
// a scale.
const ClipCase kClipTable[] = {
    {ePlayClip::PoleBoard, "_AcPoleBoardSound"},
    {ePlayClip::BallTap, nullptr},
    {ePlayClip::ButtonClick, "_AcButtonClick"},
    {ePlayClip::GoalSuccess, nullptr},
    {ePlayClip::GoalFail, nullptr},
    {ePlayClip::Revive, "_AcRevive"},
    {ePlayClip::ThrowSound, nullptr},
    {ePlayClip::FireBasketNormal, "_AcFireGoalNormal"},
    {ePlayClip::FireBasketPerfect, "_AcFireGoalPerfect"},
    {ePlayClip::BasketNormal, "_AcGoalNormal"},
    {ePlayClip::BasketPerfect, "_AcGoalPerfect"},
    {ePlayClip::TimeOutBuzzer, "_AcTimeOutBuzzer"},
    {ePlayClip::FireBallThrow, "_AcFireBallTrow"},
    {ePlayClip::FireLoop, "_AcFireLoop"},
    {ePlayClip::PoleMove, "_AcPoleMove"},
    {ePlayClip::HandBlock, "_AcHandsblock"},
    {ePlayClip::HandsMove, "_AcHandsMove"},
    {ePlayClip::CrowdGoalMade, "_AcCrowdGoalMade"},
    {ePlayClip::CrowdGoalMiss, "_AcCrowdGoalMiss"},
    {ePlayClip::BonusPopup, "_AcBonusShotPopUp"},
    {ePlayClip::TimeOutPopUP, "_AcTimeUpPopUp"},
    {ePlayClip::CoinsAdd, "_AcCoindAdd"},
};

TEST_F(SoundHandlerTest, EachIdentifierPlaysItsClipOnceOnTheEffectSource) {
  SoundHandler* h = Started();
  for (const ClipCase& c : kClipTable) {
    SCOPED_TRACE(std::string(EnumName(c.id)));
    // Emptied for every row, so a silent identifier cannot pass or fail on the sound of the row
    // before it.
    engine::audio::clearPlayLog();
    h->PlayOneShotClip(c.id);
    if (!c.field) {
      EXPECT_TRUE(PlayedClips().empty());
      continue;
    }
    // This has to be fatal, since the next line reads entry 0 and an empty log has none.
    ASSERT_EQ(PlayedClips(), std::vector<std::string>{c.field});
    EXPECT_TRUE(engine::audio::playLog()[0].oneShot);
  }
  // Pins the numbers behind the names: an identifier inserted before CoinsAdd would move it from
  // 21 to 22 and fail here.
  EXPECT_EQ(static_cast<int>(ePlayClip::CoinsAdd), 21);
  EXPECT_EQ(static_cast<int>(ePlayBackground::Gameplay), 1);
}

TEST_F(SoundHandlerTest, TheGameClipsGoIntoTheFieldsOfTheirIdentifiers) {
  // Scene set-up: the identifier's name is the name of the game clip it plays.
  SoundHandler* h = BuildSoundHandler(world());
  Step();
  for (const ClipCase& c : kClipTable) {
    SCOPED_TRACE(std::string(EnumName(c.id)));
    engine::audio::clearPlayLog();
    h->PlayOneShotClip(c.id);
    if (c.field) EXPECT_EQ(PlayedClips(), std::vector<std::string>{std::string(EnumName(c.id))});
    else EXPECT_TRUE(PlayedClips().empty());
  }
  EXPECT_EQ(h->TrackFor(ePlayBackground::MainMenu)->name(), "MainMenu");
  EXPECT_EQ(h->TrackFor(ePlayBackground::Gameplay)->name(), "Gameplay");
  EXPECT_EQ(h->_AcBallTap->name(), "BallTap");
  EXPECT_TRUE(h->_MusicSource->loop());
}

TEST_F(SoundHandlerTest, BallTapPlaysAtItsScaleAndTheDribbleEventTriggersIt) {
  SoundHandler* h = Started();
  h->_SoundVolume(0.5f);
  h->PlayOneShotClipBallTap(0.3f);
  ASSERT_EQ(PlayedClips(), std::vector<std::string>{"_AcBallTap"});
  // The logged volume is the source's volume times the scale: 0.5 x 0.3 = 0.15.
  EXPECT_NEAR(engine::audio::playLog()[0].volume, 0.15f, 1e-6);

  engine::GameObject* shooter = world().createObject("Shooter");
  // Either argument may be null: only the shooter is given here, and only the flame in the test of
  // volume 0.
  AttachSoundTriggers(nullptr, shooter);
  auto* trigger = shooter->getComponent<ballTapSound>();
  ASSERT_NE(trigger, nullptr);
  engine::audio::clearPlayLog();
  trigger->onAnimationEvent(engine::AnimationEvent{0.3f, "OnTapBounce", "", 0});
  // An event with another name must be ignored, so the log below still holds a single tap.
  trigger->onAnimationEvent(engine::AnimationEvent{0.5f, "SomethingElse", "", 0});
  EXPECT_EQ(PlayedClips(), std::vector<std::string>{"_AcBallTap"});
}

TEST_F(SoundHandlerTest, FirstLaunchSetsBothVolumesToOneAndLaterLaunchesKeepTheStoredOnes) {
  // Removes the values SetUp stored, which turns this start into a first launch.
  prefs().deleteAll();
  SoundHandler* h = MakeHandler();
  int cleared = 0;
  // One counter shows both how often the hook was called and with what: false adds 1 and true adds
  // 100. A result of 1 thus means exactly one call with false, and 2 after the relaunch means one
  // more.
  HudCalls::hooks().setPauseButtonsClicked = [&](bool v) { cleared += v ? 100 : 1; };
  Step();
  EXPECT_FLOAT_EQ(prefs().getFloat(PrefKeys::SoundsVolume), 1.0f);
  EXPECT_FLOAT_EQ(prefs().getFloat(PrefKeys::MusicVolume), 1.0f);
  EXPECT_EQ(prefs().getInt(PrefKeys::InitialVolume), 1);
  EXPECT_TRUE(h->_SoundSource->enabled());
  EXPECT_FLOAT_EQ(h->_SoundSource->volume(), 1.0f);
  EXPECT_EQ(cleared, 1);

  // Zero is the telling value to store: a start that took it for a missing setting would raise it
  // to 1 again.
  h->_SoundVolume(0.0f);
  h->_MusicVolume(0.25f);
  Relaunch();
  SoundHandler* again = MakeHandler();
  Step();
  again->CheckSoundState();
  again->CheckMusicState();
  EXPECT_FLOAT_EQ(again->_SoundVolume(), 0.0f);
  EXPECT_FLOAT_EQ(again->_MusicVolume(), 0.25f);
  EXPECT_FALSE(again->_SoundSource->enabled());
  EXPECT_TRUE(again->_MusicSource->enabled());
  EXPECT_FLOAT_EQ(again->_MusicSource->volume(), 0.25f);
  EXPECT_EQ(cleared, 2);
}

TEST_F(SoundHandlerTest, SoundVolumeZeroSilencesOneShotsTapAndFireLoop) {
  SoundHandler* h = Started();
  engine::GameObject* flame = world().createObject("RingFlame");
  AttachSoundTriggers(flame, nullptr);
  // Gives the handler access to the flame object, whose own audio source plays the fire loop.
  HudCalls::hooks().ringFlame = [flame] { return flame; };

  // The setter switches the source off by itself; CheckSoundState is not called again here.
  h->_SoundVolume(0.0f);
  EXPECT_FALSE(h->_SoundSource->enabled());
  h->PlayOneShotClip(ePlayClip::BasketPerfect);
  h->PlayOneShotClipBallTap(0.3f);
  h->FireParticleSoundLoop();
  EXPECT_TRUE(PlayedClips().empty());
  EXPECT_FALSE(flame->getComponent<engine::audio::AudioSource>()->enabled());

  h->_SoundVolume(0.8f);
  EXPECT_TRUE(h->_SoundSource->enabled());
  EXPECT_FLOAT_EQ(h->_SoundSource->volume(), 0.8f);
  h->FireParticleSoundLoop();
  auto* loop = flame->getComponent<engine::audio::AudioSource>();
  EXPECT_TRUE(loop->enabled());
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_EQ(loop->clip()->name(), "_AcFireLoop");
  // The single entry is the looping sound on the flame's source, so the three calls made at volume
  // 0 were dropped and not kept for later.
  ASSERT_EQ(PlayedClips(), std::vector<std::string>{"_AcFireLoop"});
  EXPECT_TRUE(engine::audio::playLog()[0].loop);
  EXPECT_EQ(h->FireLoopSource(), loop);
}

// Steps frame by frame, noting the frame in which the music source switched clips and the
// lowest volume it went through, until the fader is gone.
struct FadeTrace {
  // In both frame fields -1 means not seen yet; the stepping loop relies on it to record the
  // switch only once and to stop at the end.
  int switchFrame = -1;
  float volumeAtSwitch = -1;
  // Starts above any volume used in the test, so the first sample replaces it.
  float lowest = 2;
  int endFrame = -1;
};

TEST_F(SoundHandlerTest, CrossFadeLowersToATenthSwitchesAndRisesBackInAbout0_9Seconds) {
  SoundHandler* h = Started();
  // A setting other than 1 shows that the fade scales the player's volume and does not replace it.
  h->_MusicVolume(0.8f);
  h->_MusicSource->setClip(h->_AcMainMenu);
  h->_MusicSource->play();
  // Forgets the main menu track started by hand, so the one entry expected at the end is the track
  // the fade started.
  engine::audio::clearPlayLog();

  h->PlayBackGroundMusic(ePlayBackground::Gameplay);
  ASSERT_NE(h->CurrentFader(), nullptr);
  FadeTrace trace;
  for (int frame = 1; frame <= 100 && trace.endFrame < 0; ++frame) {
    Step();
    float v = h->_MusicSource->volume();
    trace.lowest = std::min(trace.lowest, v);
    if (trace.switchFrame < 0 && h->_MusicSource->clip() == h->_AcGamePlay) {
      trace.switchFrame = frame;
      trace.volumeAtSwitch = v;
    }
    if (!h->CurrentFader()) trace.endFrame = frame;
  }
  // 0.9 of the factor at 2 per second: 0.45 s down (23 frames of 0.02 s), 0.45 s up.
  EXPECT_EQ(trace.switchFrame, 23);
  // The factor drops by 2 x 0.02 = 0.04 a frame. After 23 frames that would give 1 - 0.92 = 0.08
  // and a volume of 0.064, but it is held at a tenth: 0.8 x 0.1 = 0.08.
  EXPECT_NEAR(trace.volumeAtSwitch, 0.08f, 1e-5);
  EXPECT_NEAR(trace.lowest, 0.08f, 1e-5);
  // The rise from 0.1 to 1 takes 22.5 steps too, so it ends in its 23rd frame: 23 + 23 = 46. The
  // last step is cut off at 1, which brings the volume back to exactly 0.8.
  EXPECT_EQ(trace.endFrame, 46);
  EXPECT_FLOAT_EQ(h->_MusicSource->volume(), 0.8f);
  EXPECT_TRUE(h->_MusicSource->isPlaying());
  EXPECT_EQ(PlayedClips(), std::vector<std::string>{"_AcGamePlay"});
  // The fader sits on an object of this name, which has to be gone once the fade is over.
  EXPECT_EQ(world().find("CSoundFading"), nullptr);
}

TEST_F(SoundHandlerTest, MusicVolumeZeroSkipsTheFadeAndKeepsTheTrack) {
  SoundHandler* h = Started();
  h->_MusicSource->setClip(h->_AcMainMenu);
  h->_MusicVolume(0.0f);
  EXPECT_FALSE(h->_MusicSource->enabled());
  h->PlayBackGroundMusic(ePlayBackground::Gameplay);
  // Sixty frames are more than the 46 of a full fade, so a fade that had started would have
  // switched the clip by now.
  Step(60);
  EXPECT_EQ(world().find("CSoundFading"), nullptr);
  EXPECT_EQ(h->_MusicSource->clip(), h->_AcMainMenu);
  EXPECT_TRUE(PlayedClips().empty());
}

TEST_F(SoundHandlerTest, ASecondFadeTakesOverAndTheMusicEndsAtItsSetting) {
  SoundHandler* h = Started();
  h->_MusicVolume(0.6f);
  h->_MusicSource->setClip(h->_AcMainMenu);
  h->_MusicSource->play();
  h->PlayBackGroundMusic(ePlayBackground::Gameplay);
  Step(10);
  // Ten frames lower the factor by 0.4, so the volume stands near 0.6 x 0.6 = 0.36, still before
  // the switch in frame 23.
  float midway = h->_MusicSource->volume();
  ASSERT_LT(midway, 0.6f);
  h->PlayBackGroundMusic(ePlayBackground::MainMenu);
  Step();
  // No jump back up: the new fade goes on down from where the first one stood.
  EXPECT_LE(h->_MusicSource->volume(), midway);
  Step(100);
  EXPECT_EQ(world().find("CSoundFading"), nullptr);
  EXPECT_EQ(h->_MusicSource->clip(), h->_AcMainMenu);
  // The target is the stored setting. A second fade that took the volume it started from as its
  // goal would end near 0.36.
  EXPECT_FLOAT_EQ(h->_MusicSource->volume(), 0.6f);
}

}  // namespace
