/*
 * Keeps clips in a map sorted by name; find looks one up quietly, and get adds an error log entry
 * on a miss.
 */
#include "engine/audio/clip_library.h"

#include "engine/core/log.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace engine::audio {

void ClipLibrary::add(ClipPtr clip) {
  if (!clip) return;
  std::string name = clip->name();
  // Overwriting drops only the library's share; a source that already holds the old clip keeps it.
  clips_[std::move(name)] = std::move(clip);
}

ClipPtr ClipLibrary::find(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

ClipPtr ClipLibrary::get(std::string_view name) const {
  if (ClipPtr c = find(name)) return c;
  log::errorf("audio: no clip named '{}' (known: {})", name, fmt::join(names(), ", "));
  return nullptr;
}

std::vector<std::string> ClipLibrary::names() const {
  std::vector<std::string> out;
  out.reserve(clips_.size());
  for (const auto& [n, c] : clips_) out.push_back(n);
  return out;
}

}  // namespace engine::audio
