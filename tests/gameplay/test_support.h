// Small helpers shared by the data-store and bridge tests: a fresh world per test with the
// log captured, a private store file, and reading the bridge's request log.
#pragma once

#include "bridge/external_interface_handler.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

inline std::filesystem::path MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hv-data-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (!made) throw std::runtime_error("mkdtemp failed");
  return made;
}

inline int CountLogged(const std::string& line) {
  auto lines = engine::log::recent();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// Index (0-based) in the log of each line equal to `line`.
inline std::vector<size_t> LoggedAt(const std::string& line) {
  std::vector<size_t> at;
  auto lines = engine::log::recent();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == line) at.push_back(i);
  return at;
}

// Requests of the gateway's log as "Type data" lines, for compact comparisons.
inline std::vector<std::string> Requests(const ExternalInterfaceHandler& gateway) {
  std::vector<std::string> out;
  for (const auto& r : gateway.RequestLog().Records()) out.push_back(ToString(r.type) + " " + r.data);
  return out;
}

inline std::vector<std::string> RequestsOfType(const ExternalInterfaceHandler& gateway, eEXTERNAL_REQ_TYPE type) {
  std::vector<std::string> out;
  for (const auto& r : gateway.RequestLog().Records())
    if (r.type == type) out.push_back(r.data);
  return out;
}

// A fresh world whose store lives in its own file; the log is captured, not echoed.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::setEchoToStderr(false);
    engine::log::clearRecent();
    ExternalInterfaceHandler::sGatewayFactory = nullptr;
    ExternalInterfaceHandler::sAdsPacingFactory = nullptr;
    ExternalInterfaceHandler::SetCanvas({});
    dir_ = MakeTempDir();
    world_ = std::make_unique<engine::World>();
    ASSERT_TRUE(world_->prefs().open(StorePath()));
  }
  void TearDown() override {
    world_.reset();
    ExternalInterfaceHandler::sGatewayFactory = nullptr;
    ExternalInterfaceHandler::sAdsPacingFactory = nullptr;
    ExternalInterfaceHandler::SetCanvas({});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string StorePath() const { return (dir_ / "prefs.sqlite").string(); }
  engine::World& world() { return *world_; }
  // A new world on the same store file, as the next launch of the app.
  void Relaunch() {
    world_.reset();
    world_ = std::make_unique<engine::World>();
    ASSERT_TRUE(world_->prefs().open(StorePath()));
  }

  std::filesystem::path dir_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace testsupport
