#include "engine/audio/null_mixer.h"

#include <gtest/gtest.h>

namespace engine::audio {
namespace {

ClipPtr clipOf(double seconds) {
  return std::make_shared<const AudioClip>("c", 1, std::vector<float>(static_cast<size_t>(seconds * 44100), 0.2f));
}

struct ManualClock {
  double t = 0;
  NullMixer mixer{[this] { return t; }};
};

TEST(NullMixer, AVoicePlaysForTheClipLengthOnItsClock) {
  ManualClock c;
  ClipPtr clip = clipOf(0.5);
  VoiceId v = c.mixer.play(clip, 0.8f, false);
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(c.mixer.isPlaying(v));
  c.t = 0.3;
  EXPECT_NEAR(c.mixer.position(v), 0.3, 1e-9);
  c.t = 0.4999;
  EXPECT_TRUE(c.mixer.isPlaying(v));
  c.t = 0.5;
  EXPECT_FALSE(c.mixer.isPlaying(v));
  EXPECT_EQ(c.mixer.position(v), 0.0);
  EXPECT_EQ(c.mixer.volumeOf(v), -1.0f);
}

TEST(NullMixer, LoopingVoiceWrapsUntilStoppedAndClearingTheLoopFinishesTheLap) {
  ManualClock c;
  VoiceId v = c.mixer.play(clipOf(0.5), 1.0f, true);
  c.t = 10.2;
  EXPECT_TRUE(c.mixer.isPlaying(v));
  EXPECT_NEAR(c.mixer.position(v), 0.2, 1e-9);
  c.mixer.setLoop(v, false);
  c.t = 10.45;
  EXPECT_TRUE(c.mixer.isPlaying(v)) << "the lap in progress plays out";
  c.t = 10.51;
  EXPECT_FALSE(c.mixer.isPlaying(v));

  VoiceId w = c.mixer.play(clipOf(0.5), 1.0f, true);
  c.mixer.stop(w);
  EXPECT_FALSE(c.mixer.isPlaying(w));
}

TEST(NullMixer, VolumeIsClampedAndUnknownVoicesAreHarmless) {
  ManualClock c;
  VoiceId v = c.mixer.play(clipOf(1), 3.0f, false);
  EXPECT_EQ(c.mixer.volumeOf(v), 1.0f);
  c.mixer.setVolume(v, -1.0f);
  EXPECT_EQ(c.mixer.volumeOf(v), 0.0f);
  EXPECT_TRUE(c.mixer.isPlaying(v)) << "silent is not stopped";
  EXPECT_EQ(c.mixer.play(nullptr, 1.0f, false), 0u);
  c.mixer.stop(987654);
  c.mixer.setVolume(0, 1.0f);
  EXPECT_FALSE(c.mixer.isPlaying(0));
  EXPECT_FALSE(c.mixer.isPlaying(987654));
}

TEST(NullMixer, PauseHoldsEveryVoiceWhereItIs) {
  ManualClock c;
  VoiceId v = c.mixer.play(clipOf(1), 1.0f, false);
  c.t = 0.6;
  c.mixer.setPaused(true);
  c.t = 5.0;
  EXPECT_TRUE(c.mixer.isPlaying(v));
  EXPECT_NEAR(c.mixer.position(v), 0.6, 1e-9);
  c.mixer.setPaused(false);
  c.t = 5.3;
  EXPECT_NEAR(c.mixer.position(v), 0.9, 1e-9);
  c.t = 5.41;
  EXPECT_FALSE(c.mixer.isPlaying(v));
}

TEST(NullMixer, WhenEveryVoiceIsTakenTheOldestGivesWay) {
  ManualClock c;
  ClipPtr clip = clipOf(100);
  std::vector<VoiceId> ids;
  for (size_t i = 0; i < NullMixer::kVoices; ++i) {
    c.t = 0.01 * static_cast<double>(i);
    ids.push_back(c.mixer.play(clip, 1.0f, false));
  }
  EXPECT_EQ(c.mixer.playingVoices(), NullMixer::kVoices);
  VoiceId extra = c.mixer.play(clip, 1.0f, false);
  EXPECT_TRUE(c.mixer.isPlaying(extra));
  EXPECT_FALSE(c.mixer.isPlaying(ids.front()));
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_TRUE(c.mixer.isPlaying(ids[i])) << i;
  // Ids are not reused, so the stolen voice's holder cannot reach the new one.
  EXPECT_NE(extra, ids.front());
  c.mixer.stopAll();
  EXPECT_EQ(c.mixer.playingVoices(), 0u);
}

}  // namespace
}  // namespace engine::audio
