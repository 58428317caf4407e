#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_mixer.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine::audio {
namespace {

ClipPtr clipOf(const std::string& name, double seconds) {
  return std::make_shared<const AudioClip>(name, 1, std::vector<float>(static_cast<size_t>(seconds * 44100), 0.2f));
}

// Plays its clip when it starts, then counts the frames until the clip has ended, the way
// game code waits for a sound.
class PlaysAtStart : public Component {
 public:
  AudioSource* source = nullptr;
  int framesPlaying = 0;
  bool ended = false;
  void start() override { source->play(); }
  void update() override {
    if (ended) return;
    if (source->isPlaying()) ++framesPlaying;
    else ended = true;
  }
};

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEchoToStderr(false);
    log::clearRecent();
    setMixer(&mixer);  // follows this world's game time, like the default one
    setPlayLogEnabled(true);
    clearPlayLog();
    speaker = world.createObject("Speaker");
    source = speaker->addComponent<AudioSource>();
  }
  void TearDown() override {
    setPlayLogEnabled(false);
    clearPlayLog();
    setMixer(nullptr);
    log::setEchoToStderr(true);
  }
  void run(double seconds, float dt = 1.0f / 60.0f) {
    for (double t = 0; t < seconds - 1e-9; t += dt) world.step(dt);
  }

  World world;
  NullMixer mixer;
  GameObject* speaker = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, IsPlayingEndsWhenTheClipHasPlayedThroughOnGameTime) {
  struct Case {
    double seconds;
    float dt;
  };
  for (Case c : {Case{0.5, 1.0f / 60}, Case{1.0, 1.0f / 30}, Case{0.3, 0.02f}}) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s at dt " << c.dt);
    GameObject* o = world.createObject("Waiter");
    auto* src = o->addComponent<AudioSource>();
    src->setClip(clipOf("Clip", c.seconds));
    auto* w = o->addComponent<PlaysAtStart>();
    w->source = src;
    for (int i = 0; i < 200 && !w->ended; ++i) world.step(c.dt);
    ASSERT_TRUE(w->ended);
    double heard = w->framesPlaying * static_cast<double>(c.dt);
    EXPECT_NEAR(heard, c.seconds, c.dt * 1.01);
    world.destroy(o);
    world.step(c.dt);
  }
}

TEST_F(AudioSourceTest, ALoopingClipKeepsPlayingUntilStoppedOrUnlooped) {
  source->setClip(clipOf("FireLoop", 0.5));
  source->setLoop(true);
  source->play();
  run(5.1);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_LT(source->time(), 0.5);
  EXPECT_TRUE(mixer.loops(source->mainVoice()));
  source->setLoop(false);
  run(0.55);
  EXPECT_FALSE(source->isPlaying()) << "the lap in progress ends it";

  source->setLoop(true);
  source->play();
  run(1.0);
  source->stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(mixer.playingVoices(), 0u);
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginningAndANewClipStopsTheOldOne) {
  source->setClip(clipOf("A", 1.0));
  source->play();
  run(0.6);
  EXPECT_NEAR(source->time(), 0.6, 0.02);
  source->play();
  EXPECT_NEAR(source->time(), 0.0, 1e-9);
  run(0.7);
  EXPECT_TRUE(source->isPlaying()) << "restarted, so 0.7 s into a 1 s clip";
  source->setClip(clipOf("B", 1.0));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(mixer.playingVoices(), 0u);
  source->play();
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, ADisabledOrInactiveSourcePlaysNothingAndSaysSoOnce) {
  source->setClip(clipOf("ButtonClick", 0.2));
  source->setEnabled(false);
  source->play();
  source->playOneShot(clipOf("CoinsAdd", 0.2));
  source->play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(mixer.playingVoices(), 0u);
  EXPECT_TRUE(playLog().empty());
  auto lines = log::recent();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("'Speaker' is disabled") != std::string::npos; }),
            1);

  source->setEnabled(true);
  source->play();
  EXPECT_TRUE(source->isPlaying());
  // Switching it off, or its object, silences what plays.
  source->playOneShot(clipOf("CoinsAdd", 0.2));
  source->setEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(mixer.playingVoices(), 0u);
  source->setEnabled(true);
  source->play();
  speaker->setActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(mixer.playingVoices(), 0u);
}

TEST_F(AudioSourceTest, OneShotsOverlapWithoutCuttingTheMainClip) {
  source->setClip(clipOf("Gameplay", 1.0));
  source->setVolume(0.5f);
  source->play();
  run(0.2);
  source->playOneShot(clipOf("BallTap", 2.0), 0.3f);
  source->playOneShot(clipOf("CoinsAdd", 2.0));
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(mixer.playingVoices(), 3u);
  EXPECT_NEAR(source->time(), 0.2, 0.02) << "the main clip was not restarted";
  run(0.9);
  EXPECT_FALSE(source->isPlaying()) << "isPlaying speaks of the main clip only";
  EXPECT_EQ(mixer.playingVoices(), 2u) << "the one-shots still sound";

  ASSERT_EQ(playLog().size(), 3u);
  EXPECT_EQ(playLog()[1].clip, "BallTap");
  EXPECT_TRUE(playLog()[1].oneShot);
  EXPECT_FLOAT_EQ(playLog()[1].volume, 0.15f);
  EXPECT_FLOAT_EQ(playLog()[2].volume, 0.5f);
}

TEST_F(AudioSourceTest, MoreOneShotsThanSlotsCutTheOldestOnly) {
  for (size_t i = 0; i < AudioSource::kOneShotVoices + 3; ++i) {
    source->playOneShot(clipOf("CoinsAdd", 5.0));
    world.step(0.01f);
  }
  EXPECT_EQ(mixer.playingVoices(), AudioSource::kOneShotVoices);
  run(0.2);
  // Ended one-shots free their slots without cutting anyone.
  source->playOneShot(clipOf("Short", 0.05));
  run(0.1);
  source->playOneShot(clipOf("Short", 0.05));
  EXPECT_EQ(mixer.playingVoices(), AudioSource::kOneShotVoices);
}

TEST_F(AudioSourceTest, VolumeAndMuteApplyAtOnceToEverythingThatPlays) {
  source->setClip(clipOf("MainMenu", 3.0));
  source->play();
  VoiceId main = source->mainVoice();
  EXPECT_FLOAT_EQ(mixer.volumeOf(main), 1.0f);
  source->setVolume(0.1f);
  EXPECT_FLOAT_EQ(mixer.volumeOf(main), 0.1f);
  source->setVolume(7.0f);
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);
  source->setMute(true);
  EXPECT_FLOAT_EQ(mixer.volumeOf(main), 0.0f);
  run(1.0);
  EXPECT_TRUE(source->isPlaying()) << "muted clips keep their time";
  EXPECT_NEAR(source->time(), 1.0, 0.02);
  source->setMute(false);
  EXPECT_FLOAT_EQ(mixer.volumeOf(main), 1.0f);
}

TEST_F(AudioSourceTest, PlayLogRecordsNameAndGameTimeOfEveryClipStarted) {
  source->setClip(clipOf("MainMenu", 3.0));
  source->setLoop(true);
  run(1.0);
  source->play();
  run(0.5);
  source->playOneShot(clipOf("ButtonClick", 0.1));
  source->playOneShot(nullptr);
  ASSERT_EQ(playLog().size(), 2u);
  EXPECT_EQ(playLog()[0].clip, "MainMenu");
  EXPECT_NEAR(playLog()[0].time, 1.0, 0.02);
  EXPECT_TRUE(playLog()[0].loop);
  EXPECT_FALSE(playLog()[0].oneShot);
  EXPECT_EQ(playLog()[1].clip, "ButtonClick");
  EXPECT_NEAR(playLog()[1].time, 1.5, 0.02);
  setPlayLogEnabled(false);
  source->playOneShot(clipOf("ButtonClick", 0.1));
  EXPECT_EQ(playLog().size(), 2u);
}

TEST_F(AudioSourceTest, DestroyingTheObjectSilencesItsSource) {
  source->setClip(clipOf("FireLoop", 1.0));
  source->setLoop(true);
  source->play();
  source->playOneShot(clipOf("HandBlock", 1.0));
  EXPECT_EQ(mixer.playingVoices(), 2u);
  world.destroy(speaker);
  world.step(0.016f);
  EXPECT_EQ(mixer.playingVoices(), 0u);
}

TEST_F(AudioSourceTest, PlayOnEnableStartsTheClipWhenTheObjectComesOn) {
  GameObject* flame = world.createObject("RingFlame");
  flame->setActive(false);
  auto* s = flame->addComponent<AudioSource>();
  s->setClip(clipOf("FireLoop", 1.0));
  s->setLoop(true);
  s->playOnEnable = true;
  EXPECT_FALSE(s->isPlaying());
  flame->setActive(true);
  EXPECT_TRUE(s->isPlaying());
  flame->setActive(false);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, SwappingTheMixerLeavesNoVoiceBehind) {
  source->setClip(clipOf("Gameplay", 2.0));
  source->play();
  NullMixer other;
  setMixer(&other);
  EXPECT_FALSE(source->isPlaying()) << "its voice belongs to the previous mixer";
  source->play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(other.playingVoices(), 1u);
  source->stop();
  setMixer(&mixer);
}

TEST(AudioService, TheNullMixerPlaysUntilTheShellSetsAnother) {
  setMixer(nullptr);
  EXPECT_TRUE(usingNullMixer());
  EXPECT_STREQ(mixer().backendName(), "null");
  {
    NullMixer custom;
    setMixer(&custom);
    EXPECT_EQ(&mixer(), &custom);
  }
  // A mixer that goes away while set hands back to the default one.
  EXPECT_STREQ(mixer().backendName(), "null");
  EXPECT_TRUE(usingNullMixer());

  World world;
  GameObject* o = world.createObject("Speaker");
  auto* s = o->addComponent<AudioSource>();
  s->setClip(clipOf("BallTap", 0.25));
  s->play();
  EXPECT_TRUE(s->isPlaying());
  for (int i = 0; i < 20; ++i) world.step(1.0f / 60);
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
}  // namespace engine::audio
