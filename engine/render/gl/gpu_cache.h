// GPU copies of meshes and textures, made on first draw and refreshed when their version
// changes. Entries are keyed by the object and hold a weak reference to it, so an object
// freed and another made at the same address is never mistaken for the old one.
#pragma once

#include "engine/scene3d/mesh.h"
#include "engine/scene3d/texture.h"

#include "engine/render/gl/gl_api.h"

#include <unordered_map>

namespace engine::render {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  GLenum indexType = GL_UNSIGNED_SHORT;
  uint64_t version = 0;
  // Order of first upload: draws of different meshes are sorted by it, not by address, so the
  // drawing order (and what wins where two surfaces lie at the same depth) is the same every run.
  uint64_t serial = 0;
  Vec3 boundsMin{0}, boundsMax{0};
  std::weak_ptr<Mesh> source;
};

class MeshCache {
 public:
  ~MeshCache();
  // The GPU mesh for `mesh`, uploading it if new or changed; `uploaded` counts uploads.
  // Its VAO has the instance attributes pointing at `instanceBuffer`.
  const GpuMesh* get(const MeshPtr& mesh, GLuint instanceBuffer, int& uploaded);
  // Frees copies of meshes that no longer exist.
  void sweep();
  size_t size() const { return entries_.size(); }

 private:
  void upload(const Mesh& mesh, GpuMesh& g);
  std::unordered_map<const Mesh*, GpuMesh> entries_;
  uint64_t serials_ = 0;
  static constexpr size_t kKeptScratchBytes = 512 * 1024;
  std::vector<uint8_t> scratch_;
};

class TextureCache {
 public:
  ~TextureCache();
  // The GL texture for `texture` (a white one for null), uploading it if new or changed.
  GLuint get(const TexturePtr& texture, int& uploaded);
  GLuint white();
  void sweep();

 private:
  struct Entry {
    GLuint id = 0;
    uint64_t version = 0;
    std::weak_ptr<Texture> source;
  };
  std::unordered_map<const Texture*, Entry> entries_;
  GLuint white_ = 0;
};

}  // namespace engine::render
