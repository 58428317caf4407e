#include "engine/core/log.h"

#include "engine/core/utf8.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace engine::log {
namespace {
// Never destroyed: a thread that is still stopping when the process ends (a server's, a
// request's) may log a last line after static destruction has begun.
struct State {
  std::mutex mutex;
  std::deque<std::string> ring;
  size_t capacity = 2000;
  bool echo = true;
  Sink sink = nullptr;
};
State& state() {
  static State* s = new State;
  return *s;
}
}  // namespace

void write(Level level, std::string_view raw) {
  // A line may quote outside text (a file's bytes, a server's answer): what the log keeps and
  // prints is always UTF-8, so the report that carries it can always be written.
  std::string line = validUtf8(raw);
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (s.echo) {
    const char* tag = level == Level::Error ? "error: " : (level == Level::Warning ? "warning: " : "");
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
  }
  if (s.sink) s.sink(level, line);
  s.ring.push_back(std::move(line));
  while (s.ring.size() > s.capacity) s.ring.pop_front();
}

void setSink(Sink sink) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.sink = sink;
}

std::vector<std::string> recent() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return {s.ring.begin(), s.ring.end()};
}

void clearRecent() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.ring.clear();
}

void setRingCapacity(size_t lines) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.capacity = lines;
}

void setEchoToStderr(bool on) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.echo = on;
}

}  // namespace engine::log
