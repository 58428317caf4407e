// The size of the screen in pixels (origin bottom left, y up), set by the shell when the
// window or surface changes; cameras map their viewport onto it.
#pragma once

#include "engine/core/math.h"

namespace engine::screen {

// Sizes below one pixel are raised to one so projections never divide by zero.
void setSize(int widthPixels, int heightPixels);
int width();
int height();
Vec2 size();

}  // namespace engine::screen
