// Shared by the HUD and sound tests: a fresh world per test on its own store file, the log
// captured, the play log on, and stepping the real frame loop.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hudtest {

inline std::filesystem::path MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hv-hud-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (!made) throw std::runtime_error("mkdtemp failed");
  return made;
}

// A short silent clip with a name, enough for the null mixer to play.
inline engine::audio::ClipPtr Clip(const std::string& name, double seconds = 0.5) {
  auto frames = static_cast<size_t>(seconds * engine::audio::AudioClip::kSampleRate);
  return std::make_shared<const engine::audio::AudioClip>(name, 1, std::vector<float>(frames, 0.0f));
}

// Names of the clips played since the log was cleared, in order.
inline std::vector<std::string> PlayedClips() {
  std::vector<std::string> out;
  for (const auto& e : engine::audio::playLog()) out.push_back(e.clip);
  return out;
}

class WorldTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.02f;

  void SetUp() override {
    engine::log::setEchoToStderr(false);
    engine::log::clearRecent();
    engine::audio::setPlayLogEnabled(true);
    engine::audio::clearPlayLog();
    dir_ = MakeTempDir();
    world_ = std::make_unique<engine::World>();
    ASSERT_TRUE(world_->prefs().open(StorePath()));
  }
  void TearDown() override {
    world_.reset();
    engine::audio::clearPlayLog();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string StorePath() const { return (dir_ / "prefs.sqlite").string(); }
  engine::World& world() { return *world_; }
  engine::Prefs& prefs() { return world_->prefs(); }
  // A new world on the same store, as the next launch of the app.
  void Relaunch() {
    world_.reset();
    world_ = std::make_unique<engine::World>();
    ASSERT_TRUE(world_->prefs().open(StorePath()));
  }
  void Step(int frames = 1, float dt = kDt) {
    for (int i = 0; i < frames; ++i) world_->step(dt);
  }
  // Steps until game time has advanced by `seconds` (whole frames, rounded to nearest).
  void StepSeconds(double seconds, float dt = kDt) { Step(static_cast<int>(std::lround(seconds / dt)), dt); }
  double Now() const { return world_->time().time; }

  std::filesystem::path dir_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace hudtest
