// Clips by name, as scene set-up looks them up ("BasketPerfect" → its clip).
#pragma once

#include "engine/audio/audio_clip.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

class ClipLibrary {
 public:
  // Replaces a clip of the same name.
  void add(ClipPtr clip);
  // Null when there is no such clip.
  ClipPtr find(std::string_view name) const;
  // Like find, but an unknown name is an error in the log naming it and the known clips.
  ClipPtr get(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  std::vector<std::string> names() const;
  size_t size() const { return clips_.size(); }

 private:
  std::map<std::string, ClipPtr, std::less<>> clips_;
};

}  // namespace engine::audio
