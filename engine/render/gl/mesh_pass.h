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
    int variant = 0;
  };
  struct Instance {
    float model[16];
    float tint[4];
  };
  void collect(const RenderFrame& frame, const ViewContext& view, bool transparent, bool shadows);
  void drawItems(const RenderFrame& frame, const ViewContext& view);
  struct Uniforms {
    GLint viewProj, shadowMatrix, uvTransform, texture, shadowMap, shadowStrength, toLight, lightColor,
        ambientSky, ambientGround, cameraPos, cutoff, glossSpec, emission, rim, fog, fogColor;
  };
  // The surface program in its variants: cut-out or not, shadowed or not, fogged or not, lit,
  // unlit or rim lit, and lit on both faces or not (index: cutout | shadows << 1 | fog << 2 |
  // lighting << 3 | double-sided << 5, for blended surfaces lit on both faces).
  static constexpr int kDoubleSidedBit = 32;
  static constexpr int kVariants = 64;
  struct SurfaceProgram {
    GlProgram program;
    Uniforms u{};
    uint64_t viewSerial = 0;  // the view whose uniforms it holds
    bool failed = false;      // could not be built: not tried again
  };
  // Links the variant on its first use; false when it cannot be built.
  bool ensureVariant(int variant);
  bool ensureBackdrop();
  static int variantOf(const Surface& s, bool shadows, bool fog);
  // Opaque and lit on both faces: drawn as two passes, back faces with their normals turned.
  static bool twoPass(const Surface& s) {
    return s.doubleSided && s.blend == Blend::Opaque && s.lighting != Lighting::Unlit;
  }
  bool buildSurface(SurfaceProgram& sp, int variant, std::string& error);
  void setViewUniforms(SurfaceProgram& sp, const ViewContext& view);
  void setSurfaceUniforms(const Uniforms& u, const Surface& s, GLuint texture);
  bool sameBatch(const MeshDraw& a, const Prepared& pa, const MeshDraw& b, const Prepared& pb) const;
  void bindInstances(const GpuMesh& gpu, size_t firstInstance);

  GlShared* shared_ = nullptr;
  SurfaceProgram variants_[kVariants];
  uint64_t viewSerial_ = 0;
  GlProgram depth_, backdrop_;  // the backdrop's linked on its first use
  bool backdropFailed_ = false;
  ShadowMap shadow_;
  GLuint emptyVao_ = 0;
  std::vector<Prepared> prepared_;
  std::vector<Item> items_;
  std::vector<Instance> instances_;
  GLint depthViewProj_ = -1;
  GLint bdInvViewProj_ = -1, bdTop_ = -1, bdHorizon_ = -1, bdBottom_ = -1, bdDetail_ = -1;
  // This frame's shadow reach (set by renderShadows): the casters' box and the light's way.
  Vec3 reachMin_{0}, reachMax_{0}, reachDirection_{0, -1, 0};
  float reachMargin_ = 0;
  const Light* light_ = nullptr;
  const Environment* env_ = nullptr;
};

}  // namespace engine::render
