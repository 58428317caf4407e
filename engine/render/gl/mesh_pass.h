// Meshes: the shadow pass, then per view the backdrop, opaque surfaces (grouped by state so
// equal meshes draw as one instanced call) and transparent ones back to front.
#pragma once

#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_shared.h"
#include "engine/render/gl/shadow_map.h"

#include <string>
#include <vector>

namespace engine::render {

class MeshPass {
 public:
  bool init(GlShared& shared, int shadowMapSize, std::string& error);
  // Resolves GPU meshes and textures and world bounds of every draw of the frame.
  void prepare(const RenderFrame& frame);
  // Renders the shadow map if the light casts; true when surfaces should sample it.
  bool renderShadows(const RenderFrame& frame, const ViewContext& firstView);
  void drawBackdrop(const Environment& env, const ViewContext& view);
  void drawOpaque(const RenderFrame& frame, const ViewContext& view, bool shadows);
  void drawTransparent(const RenderFrame& frame, const ViewContext& view, bool shadows);

 private:
  struct Prepared {
    const GpuMesh* gpu = nullptr;
    GLuint texture = 0;
    Vec3 boundsMin{0}, boundsMax{0};
  };
  struct Item {
    uint32_t draw;
    float depth;
  };
  struct Instance {
    float model[16];
    float tint[4];
  };
  void collect(const RenderFrame& frame, const ViewContext& view, bool transparent);
  void drawItems(const RenderFrame& frame, const ViewContext& view, bool shadows);
  struct Uniforms {
    GLint viewProj, shadowMatrix, uvTransform, texture, shadowMap, lighting, shadowStrength, shadowTexel, toLight,
        lightColor, ambientSky, ambientGround, cameraPos, cutoff, glossSpec, emission, rim, fog, fogColor;
  };
  // Two builds of the surface program: without discard (early depth test) and for cut-outs.
  struct SurfaceProgram {
    GlProgram program;
    Uniforms u{};
  };
  bool buildSurface(SurfaceProgram& sp, const char* defines, std::string& error);
  void setViewUniforms(SurfaceProgram& sp, const ViewContext& view);
  void setSurfaceUniforms(const Uniforms& u, const Surface& s, GLuint texture);
  bool sameBatch(const MeshDraw& a, const Prepared& pa, const MeshDraw& b, const Prepared& pb) const;
  void bindInstances(const GpuMesh& gpu, size_t firstInstance);

  GlShared* shared_ = nullptr;
  SurfaceProgram surface_, cutout_;
  GlProgram depth_, backdrop_;
  ShadowMap shadow_;
  GLuint emptyVao_ = 0;
  std::vector<Prepared> prepared_;
  std::vector<Item> items_;
  std::vector<Instance> instances_;
  GLint depthViewProj_ = -1;
  GLint bdInvViewProj_ = -1, bdTop_ = -1, bdHorizon_ = -1, bdBottom_ = -1, bdDetail_ = -1;
  const Light* light_ = nullptr;
  const Environment* env_ = nullptr;
};

}  // namespace engine::render
