// Named sprites for UI images (shop previews, ball badges): textures the game makes by code
// and registers under a name; an image names one and the renderer draws that texture.
#pragma once

#include "engine/scene3d/texture.h"

#include <string>

namespace engine::render {

struct Sprite {
  TexturePtr texture;
  Vec4 uvRect{0, 0, 1, 1};  // part of the texture (u0, v0, u1, v1), v up
};

void registerSprite(const std::string& name, Sprite sprite);
void removeSprite(const std::string& name);
// Null when no sprite has that name.
const Sprite* findSprite(const std::string& name);

}  // namespace engine::render
