#include "engine/render/gl/mesh_pass.h"

#include "engine/render/gl/shaders.h"

#include "engine/render/clip_space.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace engine::render {

int MeshPass::variantOf(const Surface& s, bool shadows, bool fog) {
  bool unlit = s.lighting == Lighting::Unlit;
  // Opaque surfaces lit on both faces draw their back faces in a pass of their own instead (see
  // drawItems); only blended ones, whose triangles must keep their order, need the variant.
  return (s.cutoff >= 0 ? 1 : 0) | (shadows && !unlit ? 2 : 0) | (fog ? 4 : 0) | (static_cast<int>(s.lighting) << 3) |
         (s.doubleSided && !unlit && s.blend != Blend::Opaque ? kDoubleSidedBit : 0);
}

bool MeshPass::buildSurface(SurfaceProgram& sp, int variant, std::string& error) {
  char defines[192];
  std::snprintf(defines, sizeof defines, "%s%s%s%s#define LIGHTING %d\n", (variant & 1) ? "#define CUTOUT 1\n" : "",
                (variant & 2) ? "#define SHADOWS 1\n" : "", (variant & 4) ? "#define FOG 1\n" : "",
                (variant & kDoubleSidedBit) ? "#define DOUBLE_SIDED 1\n" : "", (variant & 31) >> 3);
  if (!sp.program.build("surface", shaders::kSurfaceVertex, shaders::kSurfaceFragment, shared_->es, error, defines))
    return false;
  GLuint p = sp.program.id();
  sp.u = {glGetUniformLocation(p, "uViewProj"),       glGetUniformLocation(p, "uShadowMatrix"),
          glGetUniformLocation(p, "uUvTransform"),    glGetUniformLocation(p, "uTexture"),
          glGetUniformLocation(p, "uShadowMap"),      glGetUniformLocation(p, "uShadowStrength"),
          glGetUniformLocation(p, "uToLight"),
          glGetUniformLocation(p, "uLightColor"),     glGetUniformLocation(p, "uAmbientSky"),
          glGetUniformLocation(p, "uAmbientGround"),  glGetUniformLocation(p, "uCameraPos"),
          glGetUniformLocation(p, "uCutoff"),         glGetUniformLocation(p, "uGlossSpec"),
          glGetUniformLocation(p, "uEmission"),       glGetUniformLocation(p, "uRim"),
          glGetUniformLocation(p, "uFog"),            glGetUniformLocation(p, "uFogColor")};
  sp.program.use();
  glUniform1i(sp.u.texture, 0);
  glUniform1i(sp.u.shadowMap, 1);
  return true;
}

bool MeshPass::init(GlShared& shared, int shadowMapSize, std::string& error) {
  shared_ = &shared;
  // A variant is linked when a frame first draws with it: a game uses a few of the 24, and
  // every linked program holds its compiled code (some 0.4 MiB each under a software
  // rasterizer). The plain lit one is linked now, so that a GL which cannot build the surface
  // shader at all fails here, with the compiler's message.
  if (!buildSurface(variants_[0], 0, error)) return false;
  if (!depth_.build("shadow", shaders::kShadowVertex, shaders::kShadowFragment, shared.es, error)) return false;
  if (!shadow_.init(shadowMapSize)) {
    error = "the shadow map's framebuffer is incomplete";
    return false;
  }
  depthViewProj_ = depth_.uniform("uLightViewProj");
  glGenVertexArrays(1, &emptyVao_);
  return true;
}

void MeshPass::prepare(const RenderFrame& frame) {
  prepared_.resize(frame.meshes.size());
  light_ = &frame.light;
  env_ = &frame.environment;
  FrameStats& st = *shared_->stats;
  for (size_t i = 0; i < frame.meshes.size(); ++i) {
    const MeshDraw& d = frame.meshes[i];
    Prepared& p = prepared_[i];
    p.gpu = shared_->meshes.get(d.mesh, shared_->instanceBuffer, st.uploads);
    p.texture = shared_->textures.get(d.surface.texture, st.uploads);
    if (p.gpu) transformBounds(d.model, p.gpu->boundsMin, p.gpu->boundsMax, p.boundsMin, p.boundsMax);
  }
}

bool MeshPass::ensureVariant(int variant) {
  SurfaceProgram& sp = variants_[variant];
  if (sp.program.id()) return true;
  if (sp.failed) return false;
  std::string error;
  if (buildSurface(sp, variant, error)) return true;
  // Linked once before (variant 0), so this is a driver out of memory or the like: say it
  // once, and draw nothing with that variant.
  sp.failed = true;
  log::warningf("the surface shader variant {} cannot be built: {}", variant, error);
  return false;
}

bool MeshPass::sameBatch(const MeshDraw& a, const Prepared& pa, const MeshDraw& b, const Prepared& pb) const {
  const Surface& x = a.surface;
  const Surface& y = b.surface;
  return pa.gpu == pb.gpu && pa.texture == pb.texture && x.lighting == y.lighting && x.blend == y.blend &&
         x.doubleSided == y.doubleSided && x.receiveShadows == y.receiveShadows && x.cutoff == y.cutoff &&
         x.uvScale == y.uvScale && x.uvOffset == y.uvOffset && x.glossiness == y.glossiness &&
         x.specular == y.specular && x.emission == y.emission && x.rimColor == y.rimColor && x.rimWidth == y.rimWidth;
}

void MeshPass::bindInstances(const GpuMesh& gpu, size_t firstInstance) {
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, shared_->instanceBuffer);
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  size_t base = firstInstance * sizeof(Instance);
  for (unsigned c = 0; c < 5; ++c)
    glVertexAttribPointer(shaders::kModel0 + c, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
}

bool MeshPass::renderShadows(const RenderFrame& frame, const ViewContext& first) {
  const Light& light = frame.light;
  if (!light.present || light.shadowStrength <= 0.0f) return false;
  // The region shadows matter in: ahead of the first view, up to the shadow distance.
  float dist = std::max(frame.environment.shadowDistance, 1.0f);
  Vec3 centre = first.position + first.forward * (dist * 0.5f);
  Vec3 regionMin = centre - Vec3(dist * 0.5f), regionMax = centre + Vec3(dist * 0.5f);
  Vec3 cMin(1e30f), cMax(-1e30f), rMin(1e30f), rMax(-1e30f);
  items_.clear();
  for (uint32_t i = 0; i < frame.meshes.size(); ++i) {
    const MeshDraw& d = frame.meshes[i];
    const Prepared& p = prepared_[i];
    if (!p.gpu || p.gpu->indexCount == 0 || d.surface.blend != Blend::Opaque) continue;
    if (d.layerBit & kUiModelLayerBit) continue;  // models shown in the UI keep out of the scene's shadows
    Vec3 bMin = glm::max(p.boundsMin, regionMin), bMax = glm::min(p.boundsMax, regionMax);
    if (bMin.x > bMax.x || bMin.y > bMax.y || bMin.z > bMax.z) continue;
    if (d.surface.receiveShadows) {
      rMin = glm::min(rMin, bMin);
      rMax = glm::max(rMax, bMax);
    }
    if (!d.castShadows) continue;
    cMin = glm::min(cMin, bMin);
    cMax = glm::max(cMax, bMax);
    items_.push_back({i, 0});
  }
  if (items_.empty() || !shadow_.fit(light.direction, cMin, cMax, rMin, rMax)) return false;
  // Where the map's shadows can fall: the whole casters (the map holds all of each caster that
  // its box takes in, not only the part inside the region) swept along the light, with a few
  // texels of slack for the filter. Receivers outside it skip the lookup (see collect).
  reachMin_ = Vec3(1e30f);
  reachMax_ = Vec3(-1e30f);
  for (const Item& it : items_) {
    reachMin_ = glm::min(reachMin_, prepared_[it.draw].boundsMin);
    reachMax_ = glm::max(reachMax_, prepared_[it.draw].boundsMax);
  }
  reachDirection_ = light.direction;
  reachMargin_ = 4.0f * shadow_.texelSize() + 0.05f;

  std::sort(items_.begin(), items_.end(), [&](const Item& a, const Item& b) {
    const GpuMesh* ga = prepared_[a.draw].gpu;
    const GpuMesh* gb = prepared_[b.draw].gpu;
    return ga != gb ? ga->serial < gb->serial : a.draw < b.draw;
  });
  instances_.resize(items_.size());
  for (size_t k = 0; k < items_.size(); ++k) {
    std::memcpy(instances_[k].model, &frame.meshes[items_[k].draw].model[0][0], sizeof(float) * 16);
    std::fill(std::begin(instances_[k].tint), std::end(instances_[k].tint), 1.0f);
  }
  shared_->uploadInstances(instances_.data(), static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)));

  glBindFramebuffer(GL_FRAMEBUFFER, shadow_.framebuffer());
  glViewport(0, 0, shadow_.size(), shadow_.size());
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  depth_.use();
  glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, &shadow_.lightViewProj()[0][0]);
  for (size_t k = 0; k < items_.size();) {
    const GpuMesh* g = prepared_[items_[k].draw].gpu;
    size_t end = k + 1;
    while (end < items_.size() && prepared_[items_[end].draw].gpu == g) ++end;
    bindInstances(*g, k);
    auto count = static_cast<GLsizei>(end - k);
    glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, g->indexType, nullptr, count);
    shared_->countDraw(static_cast<int64_t>(g->indexCount / 3) * count);
    ++shared_->stats->shadowDrawCalls;
    k = end;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  return true;
}

bool MeshPass::ensureBackdrop() {
  // Linked on the first view that clears to the backdrop (many scenes never do), like the
  // surface variants; a failure is said once and the backdrop left out.
  if (backdrop_.id()) return true;
  if (backdropFailed_) return false;
  std::string error;
  if (!backdrop_.build("backdrop", shaders::kBackdropVertex, shaders::kBackdropFragment, shared_->es, error)) {
    backdropFailed_ = true;
    log::warningf("the backdrop shader cannot be built: {}", error);
    return false;
  }
  bdInvViewProj_ = backdrop_.uniform("uInvViewProj");
  bdTop_ = backdrop_.uniform("uTop");
  bdHorizon_ = backdrop_.uniform("uHorizon");
  bdBottom_ = backdrop_.uniform("uBottom");
  bdDetail_ = backdrop_.uniform("uDetail");
  return true;
}

void MeshPass::drawBackdrop(const Environment& env, const ViewContext& view) {
  if (!ensureBackdrop()) return;
  backdrop_.use();
  Mat4 inv = glm::inverse(view.viewProj);
  glUniformMatrix4fv(bdInvViewProj_, 1, GL_FALSE, &inv[0][0]);
  glUniform3fv(bdTop_, 1, &env.backdropTop[0]);
  glUniform3fv(bdHorizon_, 1, &env.backdropHorizon[0]);
  glUniform3fv(bdBottom_, 1, &env.backdropBottom[0]);
  glUniform1f(bdDetail_, env.backdropDetail);
  // Drawn after the opaque meshes at the far plane: only the pixels they left are shaded.
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  shared_->countDraw(1);
}

void MeshPass::collect(const RenderFrame& frame, const ViewContext& view, bool transparent, bool shadows) {
  items_.clear();
  FrameStats& st = *shared_->stats;
  for (uint32_t i = 0; i < frame.meshes.size(); ++i) {
    const MeshDraw& d = frame.meshes[i];
    const Prepared& p = prepared_[i];
    if (!p.gpu || p.gpu->indexCount == 0) continue;
    if ((d.surface.blend != Blend::Opaque) != transparent) continue;
    if (!(d.layerBit & view.cullingMask)) continue;
    if (!view.sees(p.boundsMin, p.boundsMax)) {
      ++st.meshesCulled;
      continue;
    }
    ++st.meshesDrawn;
    // A surface that no shadow of this frame can reach is drawn without the lookup: what it
    // would read is "lit" everywhere, so the picture is the same for less work per pixel
    // (the stands round a court are never shadowed by what stands on it).
    bool receives = shadows && d.surface.receiveShadows && d.surface.lighting != Lighting::Unlit &&
                    shadowCanReach(reachDirection_, reachMin_, reachMax_, p.boundsMin, p.boundsMax, reachMargin_);
    if (shadows && !receives && d.surface.receiveShadows && d.surface.lighting != Lighting::Unlit)
      ++st.meshesOutOfShadow;
    items_.push_back({i, view.depthOf((p.boundsMin + p.boundsMax) * 0.5f), variantOf(d.surface, receives, env_->fog)});
  }
  if (transparent) {
    std::sort(items_.begin(), items_.end(), [&](const Item& a, const Item& b) {
      int qa = frame.meshes[a.draw].surface.queue, qb = frame.meshes[b.draw].surface.queue;
      if (qa != qb) return qa < qb;
      if (a.depth != b.depth) return a.depth > b.depth;
      return a.draw < b.draw;
    });
  } else {
    // The queue first: a scene draws what hides the most (figures, the stands' front) before
    // what lies behind it (stands, the floor), so the depth test spares the shading of hidden
    // pixels. Then equal state together.
    std::sort(items_.begin(), items_.end(), [&](const Item& a, const Item& b) {
      const Prepared& pa = prepared_[a.draw];
      const Prepared& pb = prepared_[b.draw];
      const Surface& sa = frame.meshes[a.draw].surface;
      const Surface& sb = frame.meshes[b.draw].surface;
      if (sa.queue != sb.queue) return sa.queue < sb.queue;
      if (a.variant != b.variant) return a.variant < b.variant;
      if (sa.doubleSided != sb.doubleSided) return sb.doubleSided;
      if (pa.texture != pb.texture) return pa.texture < pb.texture;
      if (pa.gpu != pb.gpu) return pa.gpu->serial < pb.gpu->serial;
      if (sa.lighting != sb.lighting) return sa.lighting < sb.lighting;
      return a.draw < b.draw;
    });
  }
}

void MeshPass::setSurfaceUniforms(const Uniforms& u, const Surface& s, GLuint texture) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  Vec4 uv(s.uvScale, s.uvOffset);
  glUniform4fv(u.uvTransform, 1, &uv[0]);
  glUniform1f(u.cutoff, s.cutoff);
  glUniform2f(u.glossSpec, s.glossiness, s.specular);
  glUniform3fv(u.emission, 1, &s.emission[0]);
  Vec4 rim(Vec3(s.rimColor), s.rimWidth);
  glUniform4fv(u.rim, 1, &rim[0]);
  if (s.doubleSided) glDisable(GL_CULL_FACE);
  else glEnable(GL_CULL_FACE);
  if (s.blend == Blend::Opaque) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    if (s.blend == Blend::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
}

void MeshPass::drawItems(const RenderFrame& frame, const ViewContext& view) {
  if (items_.empty()) return;
  instances_.resize(items_.size());
  for (size_t k = 0; k < items_.size(); ++k) {
    const MeshDraw& d = frame.meshes[items_[k].draw];
    std::memcpy(instances_[k].model, &d.model[0][0], sizeof(float) * 16);
    std::memcpy(instances_[k].tint, &d.surface.color[0], sizeof(float) * 4);
  }
  // Opaque surfaces lit on both faces: a copy of their instances, after all the others, marked
  // (in the model's bottom row, which is 0 0 0 1 for any placement) as the back-face pass, where
  // the vertex shader turns the normals round. The same picture as a flip per pixel, which a
  // software rasterizer would pay for in every pixel of every lit surface.
  const size_t backFaces = instances_.size();
  for (size_t k = 0; k < items_.size(); ++k)
    if (twoPass(frame.meshes[items_[k].draw].surface)) {
      instances_.push_back(instances_[k]);
      instances_.back().model[3] = 1.0f;
    }
  size_t backFacesDrawn = 0;
  shared_->uploadInstances(instances_.data(), static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)));

  ++viewSerial_;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_.texture());

  const SurfaceProgram* bound = nullptr;
  for (size_t k = 0; k < items_.size();) {
    const MeshDraw& d = frame.meshes[items_[k].draw];
    const Prepared& p = prepared_[items_[k].draw];
    size_t end = k + 1;
    while (end < items_.size() && items_[end].variant == items_[k].variant &&
           sameBatch(d, p, frame.meshes[items_[end].draw], prepared_[items_[end].draw]))
      ++end;
    bool receives = (items_[k].variant & 2) != 0;
    SurfaceProgram& want = variants_[items_[k].variant];
    if (!ensureVariant(items_[k].variant)) {
      k = end;
      continue;
    }
    if (&want != bound) {
      want.program.use();
      if (want.viewSerial != viewSerial_) setViewUniforms(want, view);
      bound = &want;
    }
    setSurfaceUniforms(bound->u, d.surface, p.texture);
    if (receives) glUniform1f(bound->u.shadowStrength, light_->shadowStrength);
    auto count = static_cast<GLsizei>(end - k);
    if (twoPass(d.surface)) {
      // The back faces, then the front ones (the depth test sorts them out).
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      bindInstances(*p.gpu, backFaces + backFacesDrawn);
      glDrawElementsInstanced(GL_TRIANGLES, p.gpu->indexCount, p.gpu->indexType, nullptr, count);
      shared_->countDraw(static_cast<int64_t>(p.gpu->indexCount / 3) * count);
      glCullFace(GL_BACK);
      backFacesDrawn += static_cast<size_t>(count);
    }
    bindInstances(*p.gpu, k);
    glDrawElementsInstanced(GL_TRIANGLES, p.gpu->indexCount, p.gpu->indexType, nullptr, count);
    shared_->countDraw(static_cast<int64_t>(p.gpu->indexCount / 3) * count);
    k = end;
  }
  glBindVertexArray(0);
}

void MeshPass::setViewUniforms(SurfaceProgram& sp, const ViewContext& view) {
  const Uniforms& u = sp.u;
  sp.viewSerial = viewSerial_;
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &view.viewProj[0][0]);
  glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, &shadow_.textureMatrix()[0][0]);
  glUniform3fv(u.cameraPos, 1, &view.position[0]);
  Vec3 toLight = light_->present ? -glm::normalize(light_->direction) : Vec3(0, 1, 0);
  Vec3 lightColor = light_->present ? light_->color : Vec3(0);
  glUniform3fv(u.toLight, 1, &toLight[0]);
  glUniform3fv(u.lightColor, 1, &lightColor[0]);
  glUniform3fv(u.ambientSky, 1, &env_->ambientSky[0]);
  glUniform3fv(u.ambientGround, 1, &env_->ambientGround[0]);
  Vec4 fog(env_->fogStart, env_->fogEnd, 0, 0);
  glUniform4fv(u.fog, 1, &fog[0]);
  glUniform3fv(u.fogColor, 1, &env_->fogColor[0]);
}

void MeshPass::drawOpaque(const RenderFrame& frame, const ViewContext& view, bool shadows) {
  collect(frame, view, false, shadows);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  drawItems(frame, view);
}

void MeshPass::drawTransparent(const RenderFrame& frame, const ViewContext& view, bool shadows) {
  collect(frame, view, true, shadows);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  drawItems(frame, view);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace engine::render
