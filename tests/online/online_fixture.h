// A real backend on a loopback port (fresh SQLite file, a clock moved by hand) and the game's
// backend client pointed at it; calls are driven by polling as the frame loop would.
#pragma once

#include "online/backend_client.h"

#include "hv/server/server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace onlinetest {

// 2026-12-23 10:00:00 UTC.
constexpr int64_t kStartMs = 1'798'020'000'000;

class TempDir {
 public:
  TempDir() {
    static int n = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("hv-online-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct LiveServer {
  TempDir dir;
  std::shared_ptr<hv::server::ManualClock> clock = std::make_shared<hv::server::ManualClock>(kStartMs);
  std::unique_ptr<hv::server::EmbeddedServer> server;

  explicit LiveServer(const std::function<void(hv::server::Settings&)>& adjust = nullptr) {
    hv::server::Settings s;
    s.port = 0;
    s.threads = 4;
    s.dbPoolSize = 2;
    s.keepAliveSeconds = 1;
    s.logLevel = hv::server::LogLevel::Off;
    s.db = "sqlite:" + (dir.path() / "server.db").string();
    s.clock = clock;
    s.loginPerSecond = 100;
    s.loginBurst = 100;
    if (adjust) adjust(s);
    server = hv::server::EmbeddedServer::start(s);
  }
  std::string url() const { return server->baseUrl(); }
};

// Polls until nothing is pending (or the time runs out); false on a timeout.
inline bool Drain(BackendClient& c, double seconds = 10) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (c.pending() > 0) {
    c.poll();
    if (c.pending() == 0) break;
    if (std::chrono::steady_clock::now() > until) return false;
    c.waitForCompletion(0.01);
  }
  c.poll();
  return true;
}

}  // namespace onlinetest
