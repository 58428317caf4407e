// A world for the rewards tests: its own store file, a scripted device clock that only moves
// when told (as the script's clock does), the log captured, and helpers to relaunch the app on
// the same store after some time away.
#pragma once

#include "bridge/ads_iap_bridge.h"
#include "bridge/ads_log.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "gameplay/pref_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace rewardstest {

inline std::filesystem::path MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hv-rewards-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (!made) throw std::runtime_error("mkdtemp failed");
  return made;
}

inline bool Logged(const std::string& part) {
  for (const std::string& line : engine::log::recent())
    if (line.find(part) != std::string::npos) return true;
  return false;
}

class RewardsWorld : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.02f;

  void SetUp() override {
    engine::log::setEchoToStderr(false);
    engine::log::clearRecent();
    AdsIAPBridge::Reset();
    AdsLog::instance().Clear();
    setenv("TZ", "UTC", 1);
    tzset();
    dir_ = MakeTempDir();
    Launch();
  }
  void TearDown() override {
    world_.reset();
    AdsIAPBridge::Reset();
    AdsLog::instance().Clear();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // A new world on the same store, its clock where the last one left it (plus `awaySeconds`).
  void Launch(double awaySeconds = 0) {
    if (world_) {
      clockNow_ = world_->clock().now();
      world_.reset();
    }
    world_ = std::make_unique<engine::World>();
    ASSERT_TRUE(world_->prefs().open((dir_ / "prefs.sqlite").string()));
    world_->clock().setScripted(clockNow_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                std::chrono::duration<double>(awaySeconds)));
  }
  engine::World& world() { return *world_; }
  engine::Prefs& prefs() { return world_->prefs(); }
  void Step(int frames = 1, float dt = kDt) {
    for (int i = 0; i < frames; ++i) world_->step(dt);  // the scripted clock moves with the frames
  }
  void StepSeconds(double seconds, float dt = kDt) { Step(static_cast<int>(std::lround(seconds / dt)), dt); }
  int64_t TicksNow() { return world_->clock().nowLocalTicks(); }

  std::filesystem::path dir_;
  std::unique_ptr<engine::World> world_;
  engine::DeviceClock::TimePoint clockNow_ = *engine::DeviceClock::parseIso8601("2026-12-23T10:00:00Z");
};

}  // namespace rewardstest
