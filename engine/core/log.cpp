#include "engine/core/log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace engine::log {
namespace {
std::mutex gMutex;
std::deque<std::string> gRing;
size_t gCapacity = 2000;
bool gEcho = true;
Sink gSink = nullptr;
}  // namespace

void write(Level level, std::string_view line) {
  std::lock_guard lock(gMutex);
  gRing.emplace_back(line);
  while (gRing.size() > gCapacity) gRing.pop_front();
  if (gEcho) {
    const char* tag = level == Level::Error ? "error: " : (level == Level::Warning ? "warning: " : "");
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
  }
  if (gSink) gSink(level, line);
}

void setSink(Sink sink) {
  std::lock_guard lock(gMutex);
  gSink = sink;
}

std::vector<std::string> recent() {
  std::lock_guard lock(gMutex);
  return {gRing.begin(), gRing.end()};
}

void clearRecent() {
  std::lock_guard lock(gMutex);
  gRing.clear();
}

void setRingCapacity(size_t lines) {
  std::lock_guard lock(gMutex);
  gCapacity = lines;
}

void setEchoToStderr(bool on) {
  std::lock_guard lock(gMutex);
  gEcho = on;
}

}  // namespace engine::log
