#include "engine/scene3d/screen.h"

namespace engine::screen {

namespace {
// Portrait reference canvas until the shell reports the real surface.
int gWidth = 720;
int gHeight = 1280;
}  // namespace

void setSize(int widthPixels, int heightPixels) {
  gWidth = widthPixels < 1 ? 1 : widthPixels;
  gHeight = heightPixels < 1 ? 1 : heightPixels;
}
int width() { return gWidth; }
int height() { return gHeight; }
Vec2 size() { return {static_cast<float>(gWidth), static_cast<float>(gHeight)}; }

}  // namespace engine::screen
