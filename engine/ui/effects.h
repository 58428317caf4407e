// Drop-shadow and outline effects of a graphic on the same object: the renderer draws the
// graphic again in `effectColor`, offset by `effectDistance` (the outline in four directions)
// behind it, while the effect component is enabled.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_color.h"

namespace engine {

class GraphicEffect : public Component {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{1, -1};
  bool useGraphicAlpha = true;  // multiply the effect's alpha by the graphic's
};

class Shadow : public GraphicEffect {};
class Outline : public GraphicEffect {};

}  // namespace engine
