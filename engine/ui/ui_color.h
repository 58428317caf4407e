// The UI uses the engine's colour (four floats, r g b a in 0..1).
#pragma once

#include "engine/scene3d/color.h"
