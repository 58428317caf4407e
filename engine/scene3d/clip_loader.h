// Clip files (content/clips/<Name>.json):
//   {"name": "Tap", "length": 0.6, "wrap": "once" | "loop",
//    "tracks": [{"path": "Hips/Spine", "property": "rotation", "interpolation": "smooth" | "linear",
//                "keys": [[time, x, y, z], ...]}],
//    "events": [{"time": 0.3, "function": "OnTap", "string": "", "float": 0}]}
// "length" defaults to the last key's time; rotations are Euler degrees.
#pragma once

#include "engine/scene3d/animation_clip.h"

#include <string>

namespace engine {

struct ClipLoad {
  ClipPtr clip;       // null on error
  std::string error;  // one line: "<file>: <field>: <what is wrong>"
};

ClipLoad loadClipFile(const std::string& path);
// content/clips/<name>.json under the content root.
ClipLoad loadClip(const std::string& name);

}  // namespace engine
