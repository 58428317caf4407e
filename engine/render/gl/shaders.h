// GLSL bodies of every program the GL renderer uses (the version line comes from GlProgram).
#pragma once

namespace engine::render::shaders {

// Attribute locations shared by the programs and the vertex layouts.
enum Attribute : unsigned {
  kPosition = 0,
  kNormal = 1,
  kUv = 2,
  kColor = 3,
  kModel0 = 4,  // four columns: 4..7
  kTint = 8,
};

extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kBackdropVertex;
extern const char* const kBackdropFragment;
extern const char* const kEffectVertex;
extern const char* const kEffectFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace engine::render::shaders
