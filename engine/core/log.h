// The log: plain text lines to stderr and to a ring buffer that scripted runs report.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Warning, Error };

void write(Level level, std::string_view line);
inline void info(std::string_view line) { write(Level::Info, line); }
inline void warning(std::string_view line) { write(Level::Warning, line); }
inline void error(std::string_view line) { write(Level::Error, line); }

// Formatted lines are made in a buffer kept per thread, not in a string of their own.
void vwrite(Level level, fmt::string_view format, fmt::format_args args);
template <typename... Args>
void infof(fmt::format_string<Args...> f, Args&&... args) { vwrite(Level::Info, f, fmt::make_format_args(args...)); }
template <typename... Args>
void warningf(fmt::format_string<Args...> f, Args&&... args) { vwrite(Level::Warning, f, fmt::make_format_args(args...)); }
template <typename... Args>
void errorf(fmt::format_string<Args...> f, Args&&... args) { vwrite(Level::Error, f, fmt::make_format_args(args...)); }

// Lines kept in the ring buffer, oldest first.
std::vector<std::string> recent();
void clearRecent();
void setRingCapacity(size_t lines);
// Mirror to stderr (on by default; tests and quiet runs switch it off).
void setEchoToStderr(bool on);
// One more place every line goes (the system log where stderr is not seen, as on Android);
// called under the log's lock, so it must not log itself. Null removes it.
using Sink = void (*)(Level level, std::string_view line);
void setSink(Sink sink);

}  // namespace engine::log
