// Materials described in content JSON: {"shader": "Lit", "color": "#RRGGBB", "floats": {...},
// "colors": {...}, "doubleSided": false, "fadeWithAlpha": false, "renderQueue": 0}.
#pragma once

#include "engine/scene3d/json_fields.h"
#include "engine/scene3d/material.h"

#include <string>

namespace engine {

// Throws ContentError naming the file and `field` on a bad value.
MaterialPtr materialFromJson(const JsonFields& in, const nlohmann::json& v, const std::string& field);

struct MaterialLoad {
  MaterialPtr material;  // null on error
  std::string error;     // one line naming the file and field
};
MaterialLoad loadMaterialFile(const std::string& path);

}  // namespace engine
