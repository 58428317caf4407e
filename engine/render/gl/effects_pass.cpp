/*
 * Turns a frame's particle batches and trails into vertices for one view and draws them with a
 * single shader program. init must succeed before draw, which first fills vertices_ and batches_
 * on the CPU, then uploads the vertices once and issues one draw call per batch. Quads share a
 * repeating index pattern that only grows, while trails are unindexed strips placed after all the
 * quads. The scratch vectors are members so that their storage is reused between calls.
 */
#include "engine/render/gl/effects_pass.h"

#include "engine/render/gl/shaders.h"

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {
uint8_t toByte(float c) { return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

// Handles stay 0 until init generates them, so an object that never got that far skips these
// deletes.
EffectsPass::~EffectsPass() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
}

bool EffectsPass::init(GlShared& shared, std::string& error) {
  shared_ = &shared;
  if (!program_.build("effects", shaders::kEffectVertex, shaders::kEffectFragment, shared.es, error)) return false;
  viewProj_ = program_.uniform("uViewProj");
  texture_ = program_.uniform("uTexture");
  shape_ = program_.uniform("uShape");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(shaders::kPosition);
  // The offsets follow Vertex: three position floats end at byte 12, two uv floats at 20, and four
  // colour bytes complete the 24-byte stride.
  glVertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(shaders::kUv);
  glVertexAttribPointer(shaders::kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(shaders::kColor);
  glVertexAttribPointer(shaders::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(20));
  // The index buffer binding is stored in the vertex array, so it has to be made while vao_ is
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBindVertexArray(0);
  return true;
}

void EffectsPass::ensureQuadIndices(size_t quads) {
  if (quads <= quadIndexCapacity_) return;
  // Growth at least doubles, so a slowly rising count seldom rebuilds the pattern: 1500 quads on a
  // capacity of 1024 give 2048.
  size_t cap = std::max<size_t>(quads, std::max<size_t>(1024, quadIndexCapacity_ * 2));
  indices_.resize(cap * 6);
  for (uint32_t q = 0; q < cap; ++q) {
    uint32_t b = q * 4;
    uint32_t* o = &indices_[q * 6];
    // Two triangles share the edge between corners 1 and 2; quad 1 gets 4, 6, 5 and 5, 6, 7. This
    // relies on draw emitting the corners as bottom left, bottom right, top left, top right.
    o[0] = b;
    o[1] = b + 2;
    o[2] = b + 1;
    o[3] = b + 1;
    o[4] = b + 2;
    o[5] = b + 3;
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  quadIndexCapacity_ = cap;
}

void EffectsPass::setBlend(Blend b) {
  glEnable(GL_BLEND);
  // Additive leaves the target's alpha untouched; alpha blending accumulates coverage there, hence
  // the separate alpha factors.
  if (b == Blend::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void EffectsPass::draw(const RenderFrame& frame, const ViewContext& view) {
  if (frame.particles.empty() && frame.trails.empty()) return;
  vertices_.clear();
  batches_.clear();
  FrameStats& st = *shared_->stats;
  size_t quads = 0;

  for (const ParticleBatch& pb : frame.particles) {
    if (!(pb.layerBit & view.cullingMask) || pb.count == 0) continue;
    // The range is cut to the billboards that exist, so a batch reaching past the list draws only
    // its valid part.
    uint32_t end = std::min<uint32_t>(pb.first + pb.count, static_cast<uint32_t>(frame.billboards.size()));
    if (pb.first >= end) continue;
    // Blended particles are drawn far to near; additive ones need no order.
    order_.clear();
    // depth_ is indexed by billboard, not by place in the batch, so it spans the whole list.
    depth_.resize(frame.billboards.size());
    for (uint32_t i = pb.first; i < end; ++i) {
      order_.push_back(i);
      depth_[i] = view.depthOf(frame.billboards[i].position);
    }
    if (pb.blend == Blend::Alpha)
      std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
        // std::sort is not stable, so equal depths fall back to the index to keep the order the
        // same from frame to frame.
        return depth_[a] != depth_[b] ? depth_[a] > depth_[b] : a < b;
      });
    // Shape 0 means textured, 1 an untextured particle and 2 an untextured trail. first counts
    // indices: after 3 quads it is 18, which is where the pattern reaches vertex 12.
    Batch batch{pb.blend, shared_->textures.get(pb.texture, st.uploads), pb.texture ? 0 : 1, GL_TRIANGLES,
                static_cast<uint32_t>(quads * 6), 0, true};
    for (uint32_t i : order_) {
      const Billboard& b = frame.billboards[i];
      // Particles at negative depth are skipped here, after sorting, so a batch may end up with no
      // quads and is then not stored.
      if (depth_[i] < 0) continue;
      float s = std::sin(b.rotation * kDeg2Rad), c = std::cos(b.rotation * kDeg2Rad);
      Vec3 rx = (view.right * c + view.up * s) * (b.size.x * 0.5f);
      Vec3 ry = (view.up * c - view.right * s) * (b.size.y * 0.5f);
      uint8_t r = toByte(b.color.x), g = toByte(b.color.y), bl = toByte(b.color.z), a = toByte(b.color.w);
      Vec3 corners[4] = {b.position - rx - ry, b.position + rx - ry, b.position - rx + ry, b.position + rx + ry};
      const float uvs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
      for (int k = 0; k < 4; ++k)
        vertices_.push_back({corners[k].x, corners[k].y, corners[k].z, uvs[k][0], uvs[k][1], r, g, bl, a});
      ++quads;
      batch.count += 6;
    }
    if (batch.count) batches_.push_back(batch);
  }
  // Quad vertices come first in the stream (they share one index pattern); trails after.
  for (const TrailStrip& t : frame.trails) {
    if (!(t.layerBit & view.cullingMask) || t.count < 2) continue;
    uint32_t end = std::min<uint32_t>(t.first + t.count, static_cast<uint32_t>(frame.trailPoints.size()));
    // After the cut at least two points must remain, since a direction needs a neighbour.
    if (end < t.first + 2) continue;
    Batch batch{t.blend, shared_->textures.get(t.texture, st.uploads), t.texture ? 0 : 2, GL_TRIANGLE_STRIP,
                static_cast<uint32_t>(vertices_.size()), 0, false};
    float length = 0, total = 0;
    // The full length is needed before any vertex, so that u runs from 0 to 1 by distance:
    // segments of 1 and 3 give u of 0, 0.25 and 1.
    for (uint32_t i = t.first + 1; i < end; ++i)
      total += glm::length(frame.trailPoints[i].position - frame.trailPoints[i - 1].position);
    for (uint32_t i = t.first; i < end; ++i) {
      const TrailVertex& p = frame.trailPoints[i];
      // The last point has no next one and takes the direction of the segment before it.
      Vec3 along = i + 1 < end ? frame.trailPoints[i + 1].position - p.position
                               : p.position - frame.trailPoints[i - 1].position;
      if (i > t.first) length += glm::length(p.position - frame.trailPoints[i - 1].position);
      Vec3 toCamera = view.position - p.position;
      Vec3 side = glm::cross(along, toCamera);
      float len = glm::length(side);
      // The cross product vanishes when the segment points at the camera or two points coincide;
      // the view's right axis then stands in, avoiding a division by zero.
      side = len > 1e-6f ? side / len * (p.width * 0.5f) : view.right * (p.width * 0.5f);
      float u = total > 0 ? length / total : 0;
      uint8_t r = toByte(p.color.x), g = toByte(p.color.y), b = toByte(p.color.z), a = toByte(p.color.w);
      Vec3 v0 = p.position - side, v1 = p.position + side;
      vertices_.push_back({v0.x, v0.y, v0.z, u, 0, r, g, b, a});
      vertices_.push_back({v1.x, v1.y, v1.z, u, 1, r, g, b, a});
      batch.count += 2;
    }
    batches_.push_back(batch);
  }
  if (batches_.empty()) return;

  ensureQuadIndices(quads);
  // Bound after ensureQuadIndices, which leaves no vertex array bound when it grows the buffer.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  streamBuffer(GL_ARRAY_BUFFER, vertices_.data(), vertices_.size() * sizeof(Vertex));

  program_.use();
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, &view.viewProj[0][0]);
  glUniform1i(texture_, 0);
  glEnable(GL_DEPTH_TEST);
  // Effects are hidden by nearer geometry but write no depth, so they do not cut holes in one
  // another.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);
  for (const Batch& b : batches_) {
    setBlend(b.blend);
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glUniform1i(shape_, b.shape);
    if (b.indexed) {
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(b.first) * sizeof(uint32_t)));
      shared_->countDraw(b.count / 3);
    } else {
      glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
      // A strip of n vertices holds n - 2 triangles: 4 trail points make 8 vertices and 6
      // triangles.
      shared_->countDraw(b.count - 2);
    }
  }
  glBindVertexArray(0);
  // Depth writes must come back on, because the mask also blocks depth clears.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace engine::render
