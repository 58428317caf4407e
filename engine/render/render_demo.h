// A scene that shows what the renderer does, for builds without the game scene and for the
// render bench: a lit court with a basket, a bouncing ball with its shadow and trail, rim
// fire, trajectory dots, and a UI panel with text and a button that switches the shadow.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace engine::render {

inline constexpr const char* kRenderDemoScene = "RenderDemo";

// Builds the scene into the world now (the scene builder registered below calls this).
void buildRenderDemo(World& world);
// Registers the scene under `name`, so a shell can load it as its first scene.
void registerRenderDemoScene(World& world, const std::string& name = kRenderDemoScene);

}  // namespace engine::render
