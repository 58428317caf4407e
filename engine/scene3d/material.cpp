/*
 * Maps shader kinds to and from their names, derives the blend mode from the kind, and keeps named
 * float and colour parameters. Both name lookups search one table, so a kind missing there cannot
 * be parsed.
 */
#include "engine/scene3d/material.h"

#include <array>
#include <utility>

namespace engine {

namespace {
constexpr std::array<std::pair<ShaderKind, const char*>, 8> kShaderNames{{
    {ShaderKind::Lit, "Lit"},
    {ShaderKind::Unlit, "Unlit"},
    {ShaderKind::Transparent, "Transparent"},
    {ShaderKind::UnlitTransparent, "UnlitTransparent"},
    {ShaderKind::Additive, "Additive"},
    {ShaderKind::Particle, "Particle"},
    {ShaderKind::RimLit, "RimLit"},
    {ShaderKind::Cutout, "Cutout"},
}};
}  // namespace

const char* shaderKindName(ShaderKind k) {
  for (auto& [kind, name] : kShaderNames)
    if (kind == k) return name;
  // A kind without a table entry is reported as Lit.
  return "Lit";
}

// Matching is exact, case included; on failure out keeps its old value.
bool parseShaderKind(const std::string& name, ShaderKind& out) {
  for (auto& [kind, kindName] : kShaderNames)
    if (name == kindName) {
      out = kind;
      return true;
    }
  return false;
}

// The queue is chosen once, from the kind given here. Assigning shader later changes blendMode()
// but not renderQueue.
Material::Material(ShaderKind shaderKind, Color mainColor) : shader(shaderKind), color(mainColor) {
  // Transparent surfaces sort after the opaque ones by default.
  if (blendMode() != BlendMode::Opaque) renderQueue = 3000;
}

BlendMode Material::blendMode() const {
  switch (shader) {
    case ShaderKind::Transparent:
    case ShaderKind::UnlitTransparent:
    case ShaderKind::Particle: return BlendMode::Alpha;
    case ShaderKind::Additive: return BlendMode::Additive;
    case ShaderKind::Lit:
    case ShaderKind::Unlit:
    case ShaderKind::RimLit:
    case ShaderKind::Cutout: return BlendMode::Opaque;
  }
  // Reached only when shader holds a value outside the cases above.
  return BlendMode::Opaque;
}

void Material::setFloat(const std::string& key, float v) { floats_[key] = v; }

// Looks up with find, so asking for an unset key does not create it.
float Material::getFloat(const std::string& key, float fallback) const {
  auto it = floats_.find(key);
  return it == floats_.end() ? fallback : it->second;
}

void Material::setColor(const std::string& key, const Color& c) { colors_[key] = c; }

Color Material::getColor(const std::string& key, Color fallback) const {
  auto it = colors_.find(key);
  return it == colors_.end() ? fallback : it->second;
}

std::shared_ptr<Material> Material::clone() const { return std::make_shared<Material>(*this); }

}  // namespace engine
