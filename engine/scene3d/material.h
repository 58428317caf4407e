// Materials: which shader draws a surface and with which values. A material is shared by
// every renderer that holds it (MaterialPtr); a renderer makes its own instance on demand
// (MeshRenderer::material()) so that fading one ball does not fade the others.
//
// The action framework animates `color` (the main colour) and named floats (setFloat); the
// renderer reads everything here each frame. Unknown float names read as their default.
#pragma once

#include "engine/scene3d/color.h"
#include "engine/scene3d/texture.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

enum class ShaderKind {
  Lit,          // diffuse + specular under the directional light, receives shadows
  Unlit,        // colour × texture, no lighting
  Transparent,  // lit, alpha blended, no depth write (fading balls, ghost dots)
  UnlitTransparent,  // unlit, alpha blended (UI-like quads in the scene, trajectory dots)
  Additive,     // unlit, added to what is behind (fire, glows, particles)
  Particle,     // unlit vertex colour × texture × colour, alpha blended, soft billboards
  RimLit,       // lit with a bright rim whose width is the float "_RimWidth" (display balls)
  Cutout,       // lit, pixels with alpha below the float "_Cutoff" discarded (the net)
};

const char* shaderKindName(ShaderKind k);
// Parses "Lit", "Unlit", ... (the names above); false when unknown.
bool parseShaderKind(const std::string& name, ShaderKind& out);

enum class BlendMode { Opaque, Alpha, Additive };

class Material {
 public:
  explicit Material(ShaderKind shader = ShaderKind::Lit, Color mainColor = Color::white());

  std::string name;
  ShaderKind shader;
  // The main colour ("_Color"); multiplies the texture and vertex colours.
  Color color;
  // The main texture ("_MainTex"); none means white.
  TexturePtr mainTexture;
  Vec2 textureScale{1, 1};
  Vec2 textureOffset{0, 0};
  // Draw order among transparent surfaces (higher later); opaque ones are drawn first.
  int renderQueue = 0;
  bool doubleSided = false;

  // How the shader kind blends (opaque kinds may still be drawn blended when color.a < 1
  // and `fadeWithAlpha` is set).
  BlendMode blendMode() const;
  bool isTransparent() const { return blendMode() != BlendMode::Opaque || (fadeWithAlpha && color.a < 1.0f); }
  bool fadeWithAlpha = false;

  // Named float parameters ("_RimWidth", "_Cutoff", "_Glossiness", "_Emission", ...).
  void setFloat(const std::string& key, float v);
  float getFloat(const std::string& key, float fallback = 0.0f) const;
  bool hasFloat(const std::string& key) const { return floats_.count(key) != 0; }
  const std::map<std::string, float>& floats() const { return floats_; }

  // Named colours besides the main one ("_EmissionColor", "_RimColor").
  void setColor(const std::string& key, const Color& c);
  Color getColor(const std::string& key, Color fallback = Color::white()) const;
  bool hasColor(const std::string& key) const { return colors_.count(key) != 0; }
  const std::map<std::string, Color>& colors() const { return colors_; }

  // A copy with the same values (a new instance; textures are shared).
  std::shared_ptr<Material> clone() const;

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
