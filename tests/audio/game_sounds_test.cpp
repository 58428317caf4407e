#include "engine/audio/sound_bank.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "sound_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace engine::audio {
namespace {

enum class Kind { Effect, Loop, Music };

// Every clip the game plays by name, with the length it must have to fit its moment:
// the buzzer sounds once a second, the coins count up every 0.1 s, the time-out pop-up
// stays 1.3 s, the crowd may swell a little longer.
struct Expected {
  const char* name;
  Kind kind;
  double minSeconds, maxSeconds;
};
const Expected kClips[] = {
    {"PoleBoard", Kind::Effect, 0.2, 1.0},       {"BallTap", Kind::Effect, 0.1, 0.5},
    {"ButtonClick", Kind::Effect, 0.03, 0.2},    {"Revive", Kind::Effect, 0.8, 2.5},
    {"FireBasketNormal", Kind::Effect, 0.8, 2.5}, {"FireBasketPerfect", Kind::Effect, 0.8, 2.5},
    {"BasketNormal", Kind::Effect, 0.5, 2.0},    {"BasketPerfect", Kind::Effect, 0.5, 2.0},
    {"TimeOutBuzzer", Kind::Effect, 0.2, 0.8},   {"FireBallThrow", Kind::Effect, 0.3, 1.2},
    {"FireLoop", Kind::Loop, 1.0, 4.0},          {"PoleMove", Kind::Effect, 0.3, 1.5},
    {"HandBlock", Kind::Effect, 0.1, 0.6},       {"HandsMove", Kind::Effect, 0.2, 1.0},
    {"CrowdGoalMade", Kind::Effect, 1.5, 4.0},   {"CrowdGoalMiss", Kind::Effect, 1.0, 3.0},
    {"BonusPopup", Kind::Effect, 0.3, 1.5},      {"TimeOutPopUP", Kind::Effect, 0.4, 1.3},
    {"CoinsAdd", Kind::Effect, 0.08, 0.4},       {"MainMenu", Kind::Music, 10.0, 40.0},
    {"Gameplay", Kind::Music, 10.0, 40.0},
};

// Effects are judged by their loudest 50 ms, music by its overall level, which sits under
// the effects.
constexpr double kEffectLoudestDb = -10.0, kEffectQuietestDb = -17.0;
constexpr double kMusicLoudestDb = -16.0, kMusicQuietestDb = -24.0;

TEST(GameSounds, TheLibraryHoldsExactlyTheClipsTheGamePlays) {
  std::set<std::string> want;
  for (const Expected& e : kClips) want.insert(e.name);
  auto names = gameSounds().names();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), want);
  // Identifiers that the game never plays have no clip.
  for (const char* none : {"GoalSuccess", "GoalFail", "ThrowSound"}) EXPECT_EQ(gameSounds().find(none), nullptr) << none;
}

TEST(GameSounds, EveryClipIsAudibleUnclippedAtItsLevelAndOfItsLength) {
  for (const Expected& e : kClips) {
    SCOPED_TRACE(e.name);
    ClipPtr clip = gameSounds().find(e.name);
    ASSERT_NE(clip, nullptr);
    const auto& s = clip->samples();
    EXPECT_EQ(clip->sampleRate(), 44100);
    EXPECT_GE(clip->length(), e.minSeconds);
    EXPECT_LE(clip->length(), e.maxSeconds);
    if (e.kind == Kind::Music) {
      EXPECT_EQ(clip->channels(), 2);
    }

    float peak = synth::peak(s);
    EXPECT_LE(peak, 1.0f);
    size_t nearFull = static_cast<size_t>(std::count_if(s.begin(), s.end(), [](float v) { return std::fabs(v) >= 0.99f; }));
    EXPECT_LE(nearFull, s.size() / 1000) << "samples at full scale";

    double level = e.kind == Kind::Music ? synth::toDb(synth::rms(s)) : synth::toDb(synth::windowLoudness(s, clip->channels()));
    if (e.kind == Kind::Music) {
      EXPECT_GE(level, kMusicQuietestDb);
      EXPECT_LE(level, kMusicLoudestDb);
    } else {
      EXPECT_GE(level, kEffectQuietestDb);
      EXPECT_LE(level, kEffectLoudestDb);
    }

    double mean = 0;
    for (float v : s) mean += v;
    mean /= static_cast<double>(s.size());
    EXPECT_LT(std::fabs(mean), 0.01) << "no offset from zero";

    if (e.kind == Kind::Effect) {
      // One-shots start and stop without a click.
      std::vector<float> m = testing::downmix(s, clip->channels());
      EXPECT_LT(std::fabs(m.front()), 0.01f);
      EXPECT_LT(std::fabs(m.back()), 0.01f);
      // The sound itself, not a click, fills the clip: a tenth of it is well above silence.
      size_t window = 441;
      size_t loudWindows = 0, windows = 0;
      for (size_t i = 0; i + window <= m.size(); i += window, ++windows) {
        double sum = 0;
        for (size_t k = i; k < i + window; ++k) sum += static_cast<double>(m[k]) * m[k];
        if (synth::toDb(std::sqrt(sum / static_cast<double>(window))) > -40) ++loudWindows;
      }
      EXPECT_GE(loudWindows * 10, windows);
    }
  }
}

TEST(GameSounds, ClipsAreDistinctFromOneAnother) {
  std::vector<std::pair<std::string, std::vector<float>>> mono;
  for (const Expected& e : kClips) {
    ClipPtr c = gameSounds().find(e.name);
    ASSERT_NE(c, nullptr) << e.name;
    mono.emplace_back(e.name, testing::downmix(c->samples(), c->channels()));
  }
  for (size_t i = 0; i < mono.size(); ++i)
    for (size_t j = i + 1; j < mono.size(); ++j)
      EXPECT_LT(std::fabs(testing::correlation(mono[i].second, mono[j].second)), 0.8)
          << mono[i].first << " and " << mono[j].first;
}

TEST(GameSounds, SynthesisIsDeterministic) {
  for (const char* name : {"CrowdGoalMade", "FireLoop", "BallTap"}) {
    ClipPtr a = synthesizeGameSound(name);
    ClipPtr b = synthesizeGameSound(name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->samples(), b->samples()) << name;
    EXPECT_EQ(a->samples(), gameSounds().find(name)->samples()) << name;
    EXPECT_NE(a->id(), b->id()) << "each clip made is its own";
  }
}

TEST(GameSounds, TheListStatesEachClipAsMade) {
  for (const SoundInfo& info : gameSoundList()) {
    SCOPED_TRACE(info.name);
    ClipPtr c = gameSounds().find(info.name);
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->length(), info.seconds, 1.0 / 44100);
    EXPECT_EQ(gameSoundInfo(info.name), &info);
    double level = info.kind == SoundKind::Music ? synth::rms(c->samples()) : synth::windowLoudness(c->samples(), c->channels());
    EXPECT_NEAR(synth::toDb(level), info.loudnessDb, 1.0);
  }
}

TEST(GameSounds, AnUnknownNameIsAnErrorNotAClip) {
  log::setEchoToStderr(false);
  log::clearRecent();
  EXPECT_EQ(synthesizeGameSound("BasketSuper"), nullptr);
  EXPECT_EQ(gameSoundInfo("BasketSuper"), nullptr);
  auto lines = log::recent();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("no sound named 'BasketSuper'") != std::string::npos; }));
  log::setEchoToStderr(true);
}

}  // namespace
}  // namespace engine::audio
