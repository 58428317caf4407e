#include "engine/platform/sdl/deep_link_listener.h"

#include "engine/core/log.h"
#include "engine/platform/deep_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>

namespace engine::platform {
namespace {

DeepLinkListener* gActive = nullptr;

constexpr size_t kMaxRequest = 8192;
constexpr int kRequestTimeoutMs = 2000;  // for the whole request, however it trickles in
constexpr size_t kMaxClients = 32;

const char kReturnPage[] =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Hoopvane</title></head>"
    "<body style=\"font-family:sans-serif;text-align:center;margin-top:20vh\">"
    "<h1>Hoopvane</h1><p>You can return to the game now.</p></body></html>";

// The answer is a few hundred bytes: it fits the socket buffer of a fresh connection, and a
// client that does not take it loses it rather than holding the listener.
void sendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) return;
    data.remove_prefix(static_cast<size_t>(n));
  }
}

void reply(int fd, const char* status, std::string_view contentType, std::string_view body) {
  std::string head = std::string("HTTP/1.1 ") + status + "\r\nContent-Type: " + std::string(contentType) +
                     "\r\nContent-Length: " + std::to_string(body.size()) +
                     "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
  sendAll(fd, head);
  sendAll(fd, body);
}

bool safeTarget(std::string_view t) {
  if (t.empty() || t[0] != '/' || t.size() > 4096) return false;
  for (unsigned char c : t)
    if (c <= 0x20 || c >= 0x7f) return false;
  return true;
}

}  // namespace

DeepLinkListener* activeDeepLinkListener() { return gActive; }
void setActiveDeepLinkListener(DeepLinkListener* listener) { gActive = listener; }

DeepLinkListener::~DeepLinkListener() {
  stop();
  if (gActive == this) gActive = nullptr;
}

bool DeepLinkListener::start(int port, std::string& error) {
  if (running()) return true;
  // Non-blocking: the serving loop accepts every waiting client and then goes back to poll.
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = std::string("deep links: no socket: ") + std::strerror(errno);
    return false;
  }
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
    error = "deep links: cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    close(fd);
    return false;
  }
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  if (pipe2(wakeFds_, O_CLOEXEC) != 0) {
    error = "deep links: no wake pipe";
    close(fd);
    return false;
  }
  listenFd_ = fd;
  stopping_ = false;
  thread_ = std::thread([this] { serve(); });
  return true;
}

void DeepLinkListener::stop() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  char b = 1;
  if (write(wakeFds_[1], &b, 1) < 0) {
    // The pipe is ours; if even this fails the poll timeout below still ends the thread.
  }
  thread_.join();
  close(listenFd_);
  close(wakeFds_[0]);
  close(wakeFds_[1]);
  listenFd_ = wakeFds_[0] = wakeFds_[1] = -1;
}

std::string DeepLinkListener::baseUrl() const {
  return running() ? "http://127.0.0.1:" + std::to_string(port_) : std::string();
}

// One thread serves every client at once: each connection gets its own buffer and a deadline
// for its whole request, so a client that sends slowly (or nothing) cannot hold back the
// browser's redirect that arrives beside it.
void DeepLinkListener::serve() {
  struct Client {
    int fd;
    std::string request;
    std::chrono::steady_clock::time_point deadline;
    bool gone = false;
  };
  std::vector<Client> clients;
  auto finish = [&](size_t i) {
    close(clients[i].fd);
    clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
  };
  while (!stopping_) {
    std::vector<pollfd> fds;
    fds.push_back({listenFd_, POLLIN, 0});
    fds.push_back({wakeFds_[0], POLLIN, 0});
    for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
    int n = ::poll(fds.data(), fds.size(), 100);
    if (stopping_) break;
    // Gather from every readable client first; the list changes only afterwards.
    for (size_t i = 0; n > 0 && i < clients.size(); ++i) {
      if (!(fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[1024];
      ssize_t got = recv(clients[i].fd, buf, sizeof buf, MSG_DONTWAIT);
      if (got > 0)
        clients[i].request.append(buf, static_cast<size_t>(got));
      else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        clients[i].gone = true;
    }
    auto now = std::chrono::steady_clock::now();
    for (size_t i = clients.size(); i-- > 0;) {
      Client& c = clients[i];
      bool whole = c.request.size() >= kMaxRequest || c.request.find("\r\n\r\n") != std::string::npos ||
                   c.request.find("\n\n") != std::string::npos;
      if (whole || c.gone) {
        handle(c.fd, c.request);
        finish(i);
      } else if (now >= c.deadline) {
        reply(c.fd, "408 Request Timeout", "text/plain", "request timeout\n");
        finish(i);
      }
    }
    if (n > 0 && (fds[0].revents & POLLIN)) {
      for (;;) {
        int client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) break;
        // A browser opens a few connections at a time, not dozens; the oldest gives way.
        if (clients.size() >= kMaxClients) finish(0);
        clients.push_back({client, {}, std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestTimeoutMs)});
      }
    }
  }
  for (size_t i = clients.size(); i-- > 0;) finish(i);
}

void DeepLinkListener::handle(int client, const std::string& req) {
  size_t lineEnd = req.find_first_of("\r\n");
  std::string_view line = std::string_view(req).substr(0, lineEnd);
  size_t s1 = line.find(' '), s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
  if (s1 == std::string_view::npos || s2 == std::string_view::npos || lineEnd == std::string::npos) {
    reply(client, "400 Bad Request", "text/plain", "bad request\n");
    return;
  }
  std::string_view method = line.substr(0, s1), target = line.substr(s1 + 1, s2 - s1 - 1);
  if (method != "GET") {
    reply(client, "405 Method Not Allowed", "text/plain", "only GET\n");
    return;
  }
  if (!safeTarget(target)) {
    reply(client, "400 Bad Request", "text/plain", "bad request\n");
    return;
  }
  if (target == "/favicon.ico") {
    reply(client, "404 Not Found", "text/plain", "not found\n");
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A flood of links is not a thing a player makes; keep the queue short.
    if (links_.size() < 64) links_.push_back("http://127.0.0.1:" + std::to_string(port_) + std::string(target));
  }
  reply(client, "200 OK", "text/html; charset=utf-8", kReturnPage);
}

int DeepLinkListener::poll() {
  std::vector<std::string> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (links_.empty()) return 0;
    ready.swap(links_);
  }
  for (const std::string& url : ready) {
    log::info("deep link received");
    deliverDeepLink(url);
  }
  return static_cast<int>(ready.size());
}

size_t DeepLinkListener::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return links_.size();
}

}  // namespace engine::platform
