// A loopback-only HTTP listener for deep links on the desktop: a browser finishing a sign-in
// is redirected to http://127.0.0.1:PORT/<path>, the listener answers with a short page
// telling the player to return to the game, and the link is handed to the game on the main
// thread (poll()). It never listens beyond 127.0.0.1 and reads nothing but the request line.
// Clients are served side by side, each within a deadline for its whole request.
#pragma once

#include <atomic>
#include <vector>
#include <mutex>
#include <string>
#include <thread>

namespace engine::platform {

class DeepLinkListener {
 public:
  DeepLinkListener() = default;
  ~DeepLinkListener();
  DeepLinkListener(const DeepLinkListener&) = delete;
  DeepLinkListener& operator=(const DeepLinkListener&) = delete;

  // Listens on 127.0.0.1:port (0: a free port the system picks). False with a reason.
  bool start(int port, std::string& error);
  void stop();
  bool running() const { return thread_.joinable(); }
  int port() const { return port_; }
  // "http://127.0.0.1:PORT" (no trailing slash); empty when not running.
  std::string baseUrl() const;

  // Main thread: hands every link received since the last call to deliverDeepLink.
  // Returns how many were delivered.
  int poll();
  // Links waiting for poll() (tests).
  size_t pending() const;

 private:
  void serve();
  void handle(int client, const std::string& request);
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> links_;
};

// The listener of the running shell, or null (the game's sign-in asks it for its redirect base).
DeepLinkListener* activeDeepLinkListener();
void setActiveDeepLinkListener(DeepLinkListener* listener);

}  // namespace engine::platform
