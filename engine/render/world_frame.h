// Everything a world shows this frame in one RenderFrame: the scene (cameras, light, meshes,
// effects) and then the UI canvases. Keeps its buffers, so steady frames allocate nothing here.
#pragma once

#include "engine/render/frame.h"
#include "engine/render/scene_collector.h"
#include "engine/render/ui_collector.h"

namespace engine::render {

class WorldFrameBuilder {
 public:
  void build(World& world, int width, int height, RenderFrame& frame) {
    scene_.build(world, width, height, frame);
    ui_.build(world, frame);
  }

 private:
  SceneCollector scene_;
  UiCollector ui_;
};

}  // namespace engine::render
