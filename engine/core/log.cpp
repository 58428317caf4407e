#include "engine/core/log.h"

#include "engine/core/utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>

namespace engine::log {
namespace {
// Never destroyed: a thread that is still stopping when the process ends (a server's, a
// request's) may log a last line after static destruction has begun.
struct State {
  std::mutex mutex;
  // The kept lines, oldest first: their bytes back to back in `bytes`, each line's place in
  // `spans` from `head` on. Both are compacted and grow only when the kept lines outgrow them,
  // so a game that logs as it plays allocates nothing for it once they have room.
  struct Span {
    size_t at = 0, size = 0;
  };
  std::vector<char> bytes;
  size_t end = 0;
  std::vector<Span> spans;
  size_t head = 0;
  size_t capacity = 2000;
  bool echo = true;
  Sink sink = nullptr;

  size_t kept() const { return spans.size() - head; }
  void clear() {
    spans.clear();
    head = 0;
    end = 0;
  }
  void keep(std::string_view line) {
    while (kept() > 0 && kept() >= capacity) ++head;
    if (capacity == 0) {
      clear();
      return;
    }
    if (end + line.size() > bytes.size() || spans.size() == spans.capacity()) {
      // Move the kept lines to the front, then make room if they and this one do not fit.
      const size_t from = kept() > 0 ? spans[head].at : end;
      if (end > from) std::memmove(bytes.data(), bytes.data() + from, end - from);
      end -= from;
      spans.erase(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(head));
      head = 0;
      for (Span& sp : spans) sp.at -= from;
      if (end + line.size() > bytes.size()) bytes.resize(std::max<size_t>(2 * (end + line.size()), 64 * 1024));
      if (spans.size() == spans.capacity()) spans.reserve(std::max<size_t>(2 * spans.size(), 256));
    }
    std::memcpy(bytes.data() + end, line.data(), line.size());
    spans.push_back({end, line.size()});
    end += line.size();
  }
};
State& state() {
  static State* s = new State;
  return *s;
}
}  // namespace

void write(Level level, std::string_view raw) {
  // A line may quote outside text (a file's bytes, a server's answer): what the log keeps and
  // prints is always UTF-8, so the report that carries it can always be written.
  std::string mended;
  std::string_view line = raw;
  if (!isValidUtf8(raw)) {
    mended = validUtf8(raw);
    line = mended;
  }
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (s.echo) {
    const char* tag = level == Level::Error ? "error: " : (level == Level::Warning ? "warning: " : "");
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
  }
  if (s.sink) s.sink(level, line);
  s.keep(line);
}

void vwrite(Level level, fmt::string_view format, fmt::format_args args) {
  thread_local fmt::memory_buffer buffer;
  buffer.clear();
  fmt::vformat_to(std::back_inserter(buffer), format, args);
  write(level, std::string_view(buffer.data(), buffer.size()));
}

void setSink(Sink sink) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.sink = sink;
}

std::vector<std::string> recent() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> out;
  out.reserve(s.kept());
  for (size_t i = s.head; i < s.spans.size(); ++i) out.emplace_back(s.bytes.data() + s.spans[i].at, s.spans[i].size);
  return out;
}

void clearRecent() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.clear();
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
