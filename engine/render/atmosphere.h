// The look of the place a scene is set in: ambient light, fog, backdrop colours and how far
// shadows reach. A scene adds one to any object; without one the renderer's defaults apply.
#pragma once

#include "engine/core/component.h"
#include "engine/render/frame.h"

namespace engine::render {

class Atmosphere : public Component {
 public:
  Environment environment;

  ~Atmosphere() override;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // The most recently enabled atmosphere that is still active; null when none.
  static const Atmosphere* current();
};

}  // namespace engine::render
