/*
 * Layout fetches the textures and fixes the rectangles that Draw reuses while turning the spinner,
 * so nothing shows until Layout has run and drawing is then switched on.
 */
#include "bridge/loading_indicator.h"

#include <cmath>

void LoadingIndicator::Layout(BridgeCanvas* canvas, int screenWidth, int screenHeight) {
  bg.reset();
  _tRotateTexture.reset();
  if (canvas) {
    bg = canvas->LoadBuiltinTexture("bg");
    _tRotateTexture = canvas->LoadBuiltinTexture("loading_indicator");
  }
  const float w = static_cast<float>(screenWidth);
  const float h = static_cast<float>(screenHeight);
  rect1 = {};
  if (bg) {
    rect1 = {w * 0.5f - static_cast<float>(bg->width) * 0.5f, h * 0.5f - static_cast<float>(bg->height) * 0.5f,
             static_cast<float>(bg->width), static_cast<float>(bg->height)};
  }
  pivotPoint = {w * 0.5f, h * 0.5f - 20.0f};
  rect2 = {};
  if (_tRotateTexture) {
    // The integer halving starts a 65 px wide spinner 32 px left of the pivot, while the height
    // below keeps its half pixel.
    rect2 = {w * 0.5f - static_cast<float>(_tRotateTexture->width / 2),
             pivotPoint.y - static_cast<float>(_tRotateTexture->height) * 0.5f,
             static_cast<float>(_tRotateTexture->width), static_cast<float>(_tRotateTexture->height)};
  }
  speed = 200;
  drawing = false;
}

void LoadingIndicator::Draw(BridgeCanvas& canvas, float frameTime) {
  if (!drawing || !bg) return;
  canvas.DrawTexture(rect1, *bg);
  // The backdrop is drawn before this so that it stays unturned. The angle is the one the previous
  // pass left.
  canvas.RotateAroundPivot(rotAngle, pivotPoint);
  // Kept within one turn so a spinner left on for hours keeps its precision.
  rotAngle = std::fmod(rotAngle + frameTime * static_cast<float>(speed), 360.0f);
  if (_tRotateTexture) canvas.DrawTexture(rect2, *_tRotateTexture);
}
