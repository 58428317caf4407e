/*
 * Keeps GPU copies of meshes and textures, keyed by object address and checked by weak reference
 * and version. A get call finds or adds the entry, uploads when the version differs, and hands
 * back the GL object; an unchanged object costs a lookup and no GL calls. The sweeps delete
 * entries whose source has expired, and the destructors delete the rest, so both need the GL
 * context current.
 */
#include "engine/render/gl/gpu_cache.h"

#include "engine/render/gl/shaders.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine::render {
namespace {

// Interleaved vertex: position, normal, uv, colour (bytes).
struct PackedVertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
  uint8_t r, g, b, a;
};
// Eight floats and four bytes, 32 + 4 = 36. The attribute offsets in upload (0, 12, 24, 32) are
// written out by hand and must change with this layout.
static_assert(sizeof(PackedVertex) == 36);

// Adding 0.5 rounds to nearest instead of truncating: 0.5 gives 127.5 + 0.5 = 128. Values outside
// 0 to 1 are clamped first, so the cast cannot overflow.
uint8_t toByte(float c) { return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

MeshCache::~MeshCache() {
  for (auto& [key, g] : entries_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
}

// Rebuilds both buffers whole and recomputes the bounds. scratch_ stages the vertices and then the
// indices, which works because glBufferData has copied the data by the time it returns. Leaves
// g.vao bound.
void MeshCache::upload(const Mesh& mesh, GpuMesh& g) {
  const size_t n = mesh.positions.size();
  scratch_.resize(n * sizeof(PackedVertex));
  auto* out = reinterpret_cast<PackedVertex*>(scratch_.data());
  // An attribute array whose length differs from the positions is ignored as a whole, and the
  // default (normal up, uv zero, white) is used for each vertex.
  const bool hasN = mesh.normals.size() == n, hasUv = mesh.uvs.size() == n, hasC = mesh.colors.size() == n;
  // Starting from the first vertex rather than zero keeps the origin out of the box of a mesh that
  // lies away from it. An empty mesh gets a zero box.
  g.boundsMin = n ? mesh.positions[0] : Vec3(0);
  g.boundsMax = g.boundsMin;
  for (size_t i = 0; i < n; ++i) {
    const Vec3& p = mesh.positions[i];
    g.boundsMin = glm::min(g.boundsMin, p);
    g.boundsMax = glm::max(g.boundsMax, p);
    Vec3 nn = hasN ? mesh.normals[i] : Vec3(0, 1, 0);
    Vec2 uv = hasUv ? mesh.uvs[i] : Vec2(0);
    Color c = hasC ? mesh.colors[i] : Color::white();
    out[i] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
  }
  // GL names are made once and reused by later uploads.
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size()), scratch_.data(), GL_STATIC_DRAW);
  using namespace shaders;
  const auto stride = static_cast<GLsizei>(sizeof(PackedVertex));
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(kNormal);
  glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(kUv);
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
  glEnableVertexAttribArray(kColor);
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(32));

  // Only valid indices reach the GPU: a bad mesh draws what it can instead of reading past its vertices.
  size_t triangles = mesh.indices.size() / 3;
  // With at most 65535 vertices the highest index is 65534, so 16 bits are enough and the all-ones
  // value 65535 is never used as an index.
  g.indexType = n <= 65535 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  size_t isz = g.indexType == GL_UNSIGNED_SHORT ? 2 : 4;
  scratch_.resize(triangles * 3 * isz);
  size_t kept = 0;
  for (size_t t = 0; t < triangles; ++t) {
    uint32_t a = mesh.indices[3 * t], b = mesh.indices[3 * t + 1], c = mesh.indices[3 * t + 2];
    // Drops the whole triangle, not just the bad index, so the rest stay in groups of three. With
    // 4 vertices and indices 0 1 2 2 3 9, the second triangle goes and kept ends at 3.
    if (a >= n || b >= n || c >= n) continue;
    uint32_t tri[3] = {a, b, c};
    for (uint32_t idx : tri) {
      if (isz == 2) {
        auto v = static_cast<uint16_t>(idx);
        std::memcpy(&scratch_[kept * 2], &v, 2);
      } else {
        std::memcpy(&scratch_[kept * 4], &idx, 4);
      }
      ++kept;
    }
  }
  // The element buffer binding is stored in the bound VAO, so g.vao must still be bound here.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  // scratch_ was sized for all triangles; only the kept front part is sent.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(kept * isz), scratch_.data(), GL_STATIC_DRAW);
  g.indexCount = static_cast<GLsizei>(kept);
  g.version = mesh.version();
  // A big static mesh (the crowd) is sent once at load: its staging copy is not kept for the
  // rest of the run. Meshes sent every frame (the net) are far smaller and keep theirs.
  if (scratch_.capacity() > kKeptScratchBytes) std::vector<uint8_t>().swap(scratch_);
}

// Returns null for a null mesh. The pointer outlasts later insertions, as unordered_map does not
// move its elements, but not a sweep that erases the entry.
const GpuMesh* MeshCache::get(const MeshPtr& mesh, GLuint instanceBuffer, int& uploaded) {
  if (!mesh) return nullptr;
  auto it = entries_.find(mesh.get());
  bool fresh = it == entries_.end();
  if (!fresh && it->second.source.lock() != mesh) {
    // Same address, different mesh: the old one is gone.
    it->second.version = 0;
  }
  if (fresh) it = entries_.emplace(mesh.get(), GpuMesh{}).first;
  GpuMesh& g = it->second;
  if (g.version != mesh->version()) {
    // A changed version of the same mesh keeps its serial, so editing a mesh does not alter its
    // place in the drawing order.
    if (g.version == 0) g.serial = ++serials_;  // new here (or a new mesh at a freed one's address)
    g.source = mesh;
    upload(*mesh, g);
    ++uploaded;
    // Per-instance model matrix and tint come from the shared instance buffer; the draw
    // sets the offset into it.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (unsigned c = 0; c < 5; ++c) {
      glEnableVertexAttribArray(shaders::kModel0 + c);
      // A divisor of 1 advances these five attributes once per instance instead of once per
      // vertex.
      glVertexAttribDivisor(shaders::kModel0 + c, 1);
    }
    // Unbound so that a later element buffer binding cannot change this mesh's VAO.
    glBindVertexArray(0);
  }
  return &g;
}

void MeshCache::sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

TextureCache::~TextureCache() {
  for (auto& [key, e] : entries_) glDeleteTextures(1, &e.id);
  if (white_) glDeleteTextures(1, &white_);
}

// Made on first use, which also changes the texture bound on the active unit.
GLuint TextureCache::white() {
  if (!white_) {
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // The GL's default minifying filter wants mipmaps, and this texture has a single level;
    // without this it would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return white_;
}

// Binds the texture only when it uploads, so a caller must bind the returned name itself.
GLuint TextureCache::get(const TexturePtr& texture, int& uploaded) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return white();
  auto it = entries_.find(texture.get());
  if (it == entries_.end()) it = entries_.emplace(texture.get(), Entry{}).first;
  Entry& e = it->second;
  // Also true for an entry just added, whose weak reference is empty. At a reused address the old
  // GL name stays and glTexImage2D replaces its image, whatever the new size.
  if (e.source.lock() != texture) e.version = 0;
  if (e.version == texture->version()) return e.id;
  e.source = texture;
  if (!e.id) glGenTextures(1, &e.id);
  glBindTexture(GL_TEXTURE_2D, e.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               std::as_const(*texture).pixels().data());
  bool mip = texture->filter == TextureFilter::Mipmapped;
  // The smaller levels are derived from the image just sent, so they are rebuilt on each upload.
  if (mip) glGenerateMipmap(GL_TEXTURE_2D);
  GLint minF = texture->filter == TextureFilter::Nearest ? GL_NEAREST : mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
  GLint magF = texture->filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
  GLint wrap = texture->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magF);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  e.version = texture->version();
  ++uploaded;
  // The GL has its copy now: a texture painted by code needs none of its own until it changes.
  texture->releasePixels();
  return e.id;
}

void TextureCache::sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      // erase returns the next entry, so the loop advances only in the other branch.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::render
