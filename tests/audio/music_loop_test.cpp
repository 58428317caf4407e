#include "engine/audio/sound_bank.h"
#include "engine/audio/synth.h"
#include "sound_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace engine::audio {
namespace {

std::vector<float> sine(size_t frames, double hz) {
  std::vector<float> s(frames);
  for (size_t i = 0; i < frames; ++i) s[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / 44100));
  return s;
}

TEST(LoopJoin, TellsASeamlessLoopFromOneCutMidCycle) {
  // 440 Hz fits 44100 samples exactly; 25 more end it a quarter cycle on, at its crest.
  EXPECT_TRUE(testing::loopJoin(sine(44100, 440)).seamless());
  testing::LoopJoin cut = testing::loopJoin(sine(44125, 440));
  EXPECT_FALSE(cut.seamless());
  EXPECT_GT(cut.jump, 0.4);
  // A join that lands on the right value but turns sharply is a click as well.
  std::vector<float> kinked(44100, 0.0f);
  for (size_t i = 0; i < kinked.size(); ++i) kinked[i] = 0.3f * static_cast<float>(i) / 44100.0f;
  kinked.back() = 0.0f;
  EXPECT_FALSE(testing::loopJoin(kinked).seamless());
}

TEST(MusicLoops, EveryLoopJoinsWithoutAClickInEachChannel) {
  for (const char* name : {"MainMenu", "Gameplay", "FireLoop"}) {
    ClipPtr clip = gameSounds().find(name);
    ASSERT_NE(clip, nullptr) << name;
    for (int c = 0; c < clip->channels(); ++c) {
      testing::LoopJoin j = testing::loopJoin(testing::channel(clip->samples(), clip->channels(), c));
      EXPECT_TRUE(j.seamless()) << name << " channel " << c << ": jump " << j.jump << " (typical " << j.typicalJump
                                << "), bend " << j.bend << " (typical " << j.typicalBend << ")";
    }
  }
}

TEST(MusicLoops, KeepTheirLevelAcrossTheSeam) {
  // A fade at either end would join quietly but leave a hole in the music every lap.
  for (const char* name : {"MainMenu", "Gameplay", "FireLoop"}) {
    ClipPtr clip = gameSounds().find(name);
    ASSERT_NE(clip, nullptr) << name;
    std::vector<float> m = testing::downmix(clip->samples(), clip->channels());
    const size_t half = 22050;
    std::vector<float> head(m.begin(), m.begin() + half), tail(m.end() - half, m.end());
    double whole = synth::rms(m);
    EXPECT_GT(synth::rms(head), 0.4 * whole) << name;
    EXPECT_GT(synth::rms(tail), 0.4 * whole) << name;
  }
}

TEST(MusicLoops, AreStereoAndDifferFromEachOther) {
  ClipPtr menu = gameSounds().find("MainMenu");
  ClipPtr play = gameSounds().find("Gameplay");
  ASSERT_TRUE(menu && play);
  for (const ClipPtr& c : {menu, play}) {
    double lr = testing::correlation(testing::channel(c->samples(), 2, 0), testing::channel(c->samples(), 2, 1));
    EXPECT_LT(lr, 0.995) << c->name() << " has some width";
    EXPECT_GT(lr, 0.3) << c->name() << " still holds together in the middle";
  }
  EXPECT_LT(std::fabs(testing::correlation(testing::downmix(menu->samples(), 2), testing::downmix(play->samples(), 2))), 0.5);
  EXPECT_NE(menu->length(), play->length());
}

}  // namespace
}  // namespace engine::audio
