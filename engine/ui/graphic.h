// Base of everything a canvas draws (images, texts): a colour and whether the pointer can hit it.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/ui_color.h"

namespace engine {

enum class GraphicKind { Image, Text, ModelView };

class Graphic : public Component {
 public:
  Color color = Color::white();
  // Hit by the event system's pointer tests; false lets the pointer pass through.
  bool raycastTarget = true;
  // State colour of a selectable that uses this graphic as its target (pressed, disabled ...);
  // kept apart from `color` so that animating the colour and the state tint do not fight.
  Color tint = Color::white();

  Color drawColor() const { return color * tint; }
  virtual GraphicKind kind() const = 0;
};

}  // namespace engine
