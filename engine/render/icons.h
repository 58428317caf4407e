// The icons the UI can name, drawn as signed-distance shapes: a name maps to a shape and
// a quarter-turn (so "back" is the arrow turned round).
#pragma once

#include "engine/render/frame.h"

#include <string_view>

namespace engine::render {

struct IconShape {
  UiShape shape = UiShape::Ellipse;
  int quarterTurns = 0;  // counter-clockwise
  bool mirrored = false;
};

// False (and a plain disc) for a name the renderer does not know.
bool iconShape(std::string_view name, IconShape& out);

}  // namespace engine::render
