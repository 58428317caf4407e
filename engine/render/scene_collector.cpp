/*
 * Turns a world's components into the plain data of a RenderFrame. gather collects pointers to
 * cameras, lights, meshes, particle systems and trails along with the world's time; fill then
 * reads those components and writes views, draws and batches. Call gather before fill, and again
 * once objects have come or gone, because fill works from the stored pointers. Particles and
 * trails share one array of points per kind, and each batch refers to its own range by first and
 * count.
 */
#include "engine/render/scene_collector.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/atmosphere.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/light.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/scene3d/particle_system.h"
#include "engine/scene3d/trail_renderer.h"

#include <string>

namespace engine::render {
namespace {

Vec4 toVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }
Vec3 toVec3(const Color& c) { return {c.r, c.g, c.b}; }

Blend blendOf(BlendMode m) {
  switch (m) {
    case BlendMode::Alpha: return Blend::Alpha;
    case BlendMode::Additive: return Blend::Additive;
    case BlendMode::Opaque: break;
  }
  return Blend::Opaque;
}

// These keys must match the property names that materials are given; a name that is not set falls
// back to the default passed with it.
const std::string kGlossiness = "_Glossiness", kSpecular = "_Specular", kEmission = "_Emission",
                  kEmissionColor = "_EmissionColor", kRimColor = "_RimColor", kRimWidth = "_RimWidth",
                  kCutoff = "_Cutoff";

}  // namespace

// Maps a material to what the renderer needs. Properties the material lacks keep the defaults of
// Surface, so those defaults decide how a bare material looks.
Surface surfaceOf(const Material& m) {
  Surface s;
  s.color = toVec4(m.color);
  s.texture = m.mainTexture;
  s.uvScale = m.textureScale;
  s.uvOffset = m.textureOffset;
  s.doubleSided = m.doubleSided;
  s.queue = m.renderQueue;
  switch (m.shader) {
    case ShaderKind::Lit:
    case ShaderKind::Transparent: s.lighting = Lighting::Lit; break;
    case ShaderKind::Unlit:
    case ShaderKind::UnlitTransparent:
    case ShaderKind::Additive:
    case ShaderKind::Particle: s.lighting = Lighting::Unlit; break;
    case ShaderKind::RimLit: s.lighting = Lighting::RimLit; break;
    case ShaderKind::Cutout:
      s.lighting = Lighting::Lit;
      s.cutoff = m.getFloat(kCutoff, 0.5f);
      break;
  }
  // A transparent material whose blend mode is Opaque is drawn with Alpha, and a material that is
  // not transparent ignores its blend mode.
  s.blend = m.isTransparent() ? (m.blendMode() == BlendMode::Opaque ? Blend::Alpha : blendOf(m.blendMode()))
                              : Blend::Opaque;
  s.glossiness = m.getFloat(kGlossiness, s.glossiness);
  s.specular = m.getFloat(kSpecular, s.specular);
  // The strength counts just when an emission colour is set. The product is not clamped: (1, 0.5,
  // 0) at strength 2 gives (2, 1, 0).
  if (m.hasColor(kEmissionColor)) s.emission = toVec3(m.getColor(kEmissionColor)) * m.getFloat(kEmission, 1.0f);
  if (s.lighting == Lighting::RimLit) {
    s.rimColor = toVec4(m.getColor(kRimColor, Color::white()));
    s.rimWidth = m.getFloat(kRimWidth, 0.35f);
  }
  return s;
}

void SceneCollector::gather(World& world) {
  SceneRegistry& reg = SceneRegistry::of(world);
  reg.cameras(cameras_);
  reg.lights(lights_);
  reg.meshRenderers(meshes_);
  reg.particleSystems(particles_);
  reg.trails(trails_);
  // Kept so that trail ages in fill are measured against the same moment for each trail.
  now_ = world.time().time;
}

void SceneCollector::fill(int width, int height, RenderFrame& frame) {
  frame.clear();
  frame.width = width;
  frame.height = height;
  if (const Atmosphere* a = Atmosphere::current()) frame.environment = a->environment;

  for (Camera* c : cameras_) {
    View v;
    v.cameraToWorld = c->transform().localToWorld();
    v.orthographic = c->orthographic();
    v.fieldOfView = c->verticalFieldOfView();
    v.orthographicSize = c->orthographicSize;
    v.nearClip = c->nearClip;
    v.farClip = c->farClip;
    v.viewport = {c->viewport.x, c->viewport.y, c->viewport.width, c->viewport.height};
    switch (c->clearFlags) {
      case ClearFlags::SolidColor: v.clear = ClearMode::Color; break;
      case ClearFlags::Skybox: v.clear = ClearMode::Backdrop; break;
      case ClearFlags::DepthOnly: v.clear = ClearMode::DepthOnly; break;
      case ClearFlags::Nothing: v.clear = ClearMode::Nothing; break;
    }
    v.clearColor = toVec4(c->backgroundColor);
    v.cullingMask = c->cullingMask & ~kUiModelLayerBit;  // the model views draw their own layer
    frame.views.push_back(v);
  }

  if (!lights_.empty()) {
    // The frame has room for one light, so the first one listed is used and further ones are
    // ignored.
    const DirectionalLight* l = lights_.front();
    frame.light.present = true;
    frame.light.direction = l->direction();
    frame.light.color = toVec3(l->color) * l->intensity;
    frame.light.shadowStrength = clamp01(l->shadowStrength);
  }

  for (MeshRenderer* r : meshes_) {
    if (!r->visible || !r->mesh) continue;
    const MaterialPtr& m = r->drawMaterial();
    MeshDraw d;
    d.mesh = r->mesh;
    // A mesh without a material is still drawn, with the default Surface.
    if (m) d.surface = surfaceOf(*m);
    d.surface.receiveShadows = r->receiveShadows;
    d.model = r->transform().localToWorld();
    d.castShadows = r->castShadows;
    // The mask keeps the shift within 0 to 31, as shifting a 32-bit value further is undefined;
    // layer 33 thus shares the bit of layer 1.
    d.layerBit = 1u << (r->gameObject().layer & 31);
    frame.meshes.push_back(std::move(d));
  }

  for (ParticleSystem* p : particles_) {
    if (p->aliveCount() == 0) continue;
    ParticleBatch b;
    b.blend = blendOf(p->blend);
    if (b.blend == Blend::Opaque) b.blend = Blend::Alpha;
    Vec4 tint{1, 1, 1, 1};
    if (p->material) {
      b.texture = p->material->mainTexture;
      tint = toVec4(p->material->color);
    }
    b.layerBit = 1u << (p->gameObject().layer & 31);
    // Taken before the particles are appended: with 10 billboards present and 5 alive, the batch
    // gets first 10 and count 5.
    b.first = static_cast<uint32_t>(frame.billboards.size());
    const bool local = p->space == SimulationSpace::Local;
    const Mat4 toWorld = local ? p->transform().localToWorld() : Mat4(1.0f);
    const auto& pool = p->particles();
    for (int i = 0; i < p->aliveCount(); ++i) {
      const Particle& q = pool[static_cast<size_t>(i)];
      Billboard bb;
      // Local particles follow the emitter, so their positions go through its matrix; others are
      // already in world space. Size and rotation are passed on unchanged in both cases.
      bb.position = local ? Vec3(toWorld * Vec4(q.position, 1)) : q.position;
      bb.size = {q.size, q.size};
      bb.rotation = q.rotation;
      bb.color = toVec4(q.color) * tint;
      frame.billboards.push_back(bb);
    }
    b.count = static_cast<uint32_t>(frame.billboards.size()) - b.first;
    frame.particles.push_back(std::move(b));
  }

  const double now = now_;
  for (TrailRenderer* t : trails_) {
    if (t->pointCount() < 1) continue;
    TrailStrip s;
    Vec4 tint{1, 1, 1, 1};
    if (t->material) {
      s.texture = t->material->mainTexture;
      tint = toVec4(t->material->color);
      s.blend = blendOf(t->material->blendMode());
      if (s.blend == Blend::Opaque) s.blend = Blend::Alpha;
    }
    s.layerBit = 1u << (t->gameObject().layer & 31);
    s.first = static_cast<uint32_t>(frame.trailPoints.size());
    for (int i = 0; i < t->pointCount(); ++i) {
      const TrailPoint& p = t->point(i);
      float age = t->ageFraction(p, now);
      frame.trailPoints.push_back({p.position, t->widthAt(age), toVec4(t->colorAt(age)) * tint});
    }
    // The ribbon reaches the object itself, not just its last sample.
    Vec3 head = t->transform().position();
    // back() is valid because a trail without points was skipped above. The distance test avoids a
    // zero-length segment when the object has not moved since its last sample.
    if (glm::length(head - frame.trailPoints.back().position) > 1e-4f)
      frame.trailPoints.push_back({head, t->widthAt(0), toVec4(t->colorAt(0)) * tint});
    s.count = static_cast<uint32_t>(frame.trailPoints.size()) - s.first;
    // A ribbon needs two points. A lone one, as from an object at rest, is removed again so that
    // no stray point stays in the shared array.
    if (s.count >= 2) frame.trails.push_back(std::move(s));
    else frame.trailPoints.resize(s.first);
  }
}

}  // namespace engine::render
