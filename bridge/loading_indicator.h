// The bridge's loading indicator: a backdrop ("bg") with a spinner ("loading_indicator")
// turning about a point 20 px above the screen's centre, drawn while switched on.
#pragma once

#include "bridge/bridge_canvas.h"

#include <optional>

struct LoadingIndicator {
  std::optional<GuiTexture> bg;
  std::optional<GuiTexture> _tRotateTexture;
  float rotAngle = 0;  // degrees
  engine::Vec2 pivotPoint{0, 0};
  GuiRect rect1;  // the backdrop, centred on the screen
  GuiRect rect2;  // the spinner, centred on the pivot
  int speed = 200;  // degrees per second
  bool drawing = false;

  // Loads both textures (none without a canvas) and centres them on a W x H screen;
  // leaves drawing switched off.
  void Layout(BridgeCanvas* canvas, int screenWidth, int screenHeight);
  // One GUI pass: draws only while switched on and when the backdrop was loaded.
  void Draw(BridgeCanvas& canvas, float frameTime);
};
