/*
 * One process-wide map holds the named sprites, built on first use; registering a name again
 * replaces its sprite.
 */
#include "engine/render/sprites.h"

#include <map>

namespace engine::render {
namespace {
std::map<std::string, Sprite, std::less<>>& library() {
  static std::map<std::string, Sprite, std::less<>> sprites;
  return sprites;
}
}  // namespace

void registerSprite(const std::string& name, Sprite sprite) { library()[name] = std::move(sprite); }
void removeSprite(const std::string& name) { library().erase(name); }

// The pointer holds until that name is removed: map entries do not move.
const Sprite* findSprite(const std::string& name) {
  auto it = library().find(name);
  return it == library().end() ? nullptr : &it->second;
}

}  // namespace engine::render
