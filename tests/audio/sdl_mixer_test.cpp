#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sdl_mixer.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <thread>

namespace engine::audio {
namespace {

// Polls for up to `seconds` of wall time: the dummy device plays in real time.
bool within(double seconds, const std::function<bool()>& done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

bool mixerLibraryMapped() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libSDL2_mixer") != std::string::npos) return true;
  return false;
}

// A run that never opens the audio device (offscreen, headless) never maps SDL_mixer and the
// libraries it brings; the first open loads it. (Declared first: it needs a process in which
// no mixer has opened yet, as each test has under ctest.)
TEST(SdlMixerLoading, TheLibraryIsLoadedWhenTheDeviceFirstOpens) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_FALSE(mixerLibraryMapped());
  std::string error;
  auto mixer = SdlMixer::open({}, error);
  ASSERT_NE(mixer, nullptr) << error;
  EXPECT_TRUE(mixerLibraryMapped());
  ClipPtr click = std::make_shared<AudioClip>("Click", 1, std::vector<float>(4410, 0.25f));
  VoiceId voice = mixer->play(click, 1.0f, false);
  EXPECT_NE(voice, 0u) << "a clip plays through the loaded calls";
  EXPECT_TRUE(within(2.0, [&] { return !mixer->isPlaying(voice); })) << "and reaches its end";
}

class SdlMixerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // No sound card here: SDL's dummy driver consumes the output at the device's pace.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    log::setEchoToStderr(false);
  }
  void SetUp() override {
    std::string error;
    mixer = SdlMixer::open({}, error);
    ASSERT_NE(mixer, nullptr) << error;
  }
  void TearDown() override { mixer.reset(); }
  std::unique_ptr<SdlMixer> mixer;
};

TEST_F(SdlMixerTest, OpensOnTheDummyDriverAndOnlyOnce) {
  EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
  EXPECT_GT(mixer->deviceFrequency(), 0);
  EXPECT_GE(mixer->deviceChannels(), 1);
  std::string error;
  EXPECT_EQ(SdlMixer::open({}, error), nullptr);
  EXPECT_NE(error.find("already open"), std::string::npos);
}

TEST_F(SdlMixerTest, AClipPlaysToItsEndAndALoopUntilStopped) {
  prepareGameSounds(*mixer);
  ClipPtr click = gameSounds().find("ButtonClick");
  ClipPtr crowd = gameSounds().find("CrowdGoalMade");  // stereo
  ClipPtr fire = gameSounds().find("FireLoop");
  ASSERT_TRUE(click && crowd && fire);
  VoiceId a = mixer->play(click, 1.0f, false);
  VoiceId b = mixer->play(crowd, 0.5f, false);
  VoiceId loop = mixer->play(fire, 0.3f, true);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  ASSERT_NE(loop, 0u);
  EXPECT_TRUE(mixer->isPlaying(a));
  EXPECT_TRUE(mixer->isPlaying(b));
  EXPECT_TRUE(within(2.0, [&] { return !mixer->isPlaying(a); })) << "a 0.09 s click ends";
  EXPECT_TRUE(mixer->isPlaying(b));
  mixer->stop(b);
  EXPECT_FALSE(mixer->isPlaying(b));
  // Past the loop's length it still plays.
  std::this_thread::sleep_for(std::chrono::duration<double>(fire->length() + 0.2));
  EXPECT_TRUE(mixer->isPlaying(loop));
  EXPECT_LT(mixer->position(loop), fire->length());
  mixer->setLoop(loop, false);
  EXPECT_TRUE(within(fire->length() + 1.0, [&] { return !mixer->isPlaying(loop); })) << "the lap plays out";
}

TEST_F(SdlMixerTest, SourcesPlayThroughItOnceTheShellSetsIt) {
  setMixer(mixer.get());
  EXPECT_FALSE(usingNullMixer());
  World world;
  GameObject* o = world.createObject("SoundHandler");
  auto* src = o->addComponent<AudioSource>();
  src->setClip(gameSounds().find("BallTap"));
  src->play();
  src->playOneShot(gameSounds().find("CoinsAdd"), 0.5f);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_TRUE(within(2.0, [&] { return !src->isPlaying(); }));
  mixer.reset();
  EXPECT_TRUE(usingNullMixer()) << "closing the device hands back to the null mixer";
}

TEST_F(SdlMixerTest, WhenEveryChannelSoundsTheOldestOneShotGivesWay) {
  ClipPtr crowd = gameSounds().find("CrowdGoalMade");
  ClipPtr music = gameSounds().find("Gameplay");
  VoiceId loop = mixer->play(music, 0.2f, true);
  std::vector<VoiceId> shots;
  for (int i = 0; i < 40; ++i) shots.push_back(mixer->play(crowd, 0.01f, false));
  for (VoiceId v : shots) EXPECT_NE(v, 0u);
  EXPECT_TRUE(mixer->isPlaying(loop)) << "a loop is never taken";
  EXPECT_TRUE(mixer->isPlaying(shots.back()));
  EXPECT_FALSE(mixer->isPlaying(shots.front()));
  mixer->stopAll();
  EXPECT_FALSE(mixer->isPlaying(loop));
}

TEST_F(SdlMixerTest, PauseHoldsTheOutput) {
  ClipPtr tap = gameSounds().find("BallTap");
  VoiceId v = mixer->play(tap, 1.0f, false);
  mixer->setPaused(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(mixer->isPlaying(v)) << "a 0.3 s clip held for 0.5 s";
  mixer->setPaused(false);
  EXPECT_TRUE(within(2.0, [&] { return !mixer->isPlaying(v); }));
}

}  // namespace
}  // namespace engine::audio
