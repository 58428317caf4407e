// Fills a RenderFrame from a world's scene: its cameras, directional light, mesh renderers,
// particle systems and trails (through the scene registry), and its Atmosphere.
//
// Material floats and colours the renderer reads: "_Glossiness" (0..1), "_Specular"
// (highlight strength), "_EmissionColor" times "_Emission" (default 1), "_RimColor" and
// "_RimWidth" (RimLit), "_Cutoff" (Cutout, default 0.5).
#pragma once

#include "engine/render/frame.h"

#include <vector>

namespace engine {
class World;
class Camera;
class DirectionalLight;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class Material;
struct TrailPoint;
}  // namespace engine

namespace engine::render {

// What a material means to the renderer (the mapping above).
Surface surfaceOf(const Material& material);

class SceneCollector {
 public:
  // Clears `frame` and fills its views, light, environment, meshes, particles and trails.
  void build(World& world, int width, int height, RenderFrame& frame) {
    gather(world);
    fill(width, height, frame);
  }
  // The two halves of build: ask the scene registry what is listed, then write the frame.
  void gather(World& world);
  void fill(int width, int height, RenderFrame& frame);

 private:
  double now_ = 0;
  std::vector<Camera*> cameras_;
  std::vector<DirectionalLight*> lights_;
  std::vector<MeshRenderer*> meshes_;
  std::vector<ParticleSystem*> particles_;
  std::vector<TrailRenderer*> trails_;
};

}  // namespace engine::render
