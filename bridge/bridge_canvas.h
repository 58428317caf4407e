// What the gateway needs from the renderer: its built-in textures, an immediate-mode drawing
// pass for the loading indicator, and a read-back of the screen for screenshots.
// Coordinates are GUI pixels: origin at the top left of the screen, y down.
#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const GuiRect&) const = default;
};

// A texture the renderer has loaded; the gateway only needs its name and size.
struct GuiTexture {
  std::string name;
  int width = 0;
  int height = 0;
};

class BridgeCanvas {
 public:
  virtual ~BridgeCanvas() = default;
  // A texture of the app's built-in resources, or nothing when there is none of that name.
  virtual std::optional<GuiTexture> LoadBuiltinTexture(const std::string& name) = 0;
  virtual void DrawTexture(const GuiRect& rect, const GuiTexture& texture) = 0;
  // Rotates everything drawn after it in this pass by `degrees` about `pivot`.
  virtual void RotateAroundPivot(float degrees, engine::Vec2 pivot) = 0;
  // The whole screen as 8-bit RGB rows; false when no frame can be read.
  virtual bool ReadScreenRGB(int& width, int& height, std::vector<uint8_t>& pixels) = 0;
};
