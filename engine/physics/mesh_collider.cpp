/*
 * Checks a triangle mesh whole before keeping it, then hands it out as one collider shape. setMesh
 * replaces mesh_ only after the last check passes, and shapes reads whatever is held at that time.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/detail/bullet_math.h"

namespace engine {

bool MeshCollider::setMesh(TriangleMesh mesh) {
  const char* why = nullptr;
  if (mesh.vertices.empty() || mesh.indices.empty()) why = "it is empty";
  else if (mesh.indices.size() % 3 != 0) why = "the index count is not a multiple of three";
  // Both loops stop at the first failure, since why is tested before each pass. With 4 vertices,
  // index 3 passes and 4 is refused.
  for (size_t i = 0; !why && i < mesh.indices.size(); ++i)
    if (mesh.indices[i] >= mesh.vertices.size()) why = "an index is out of range";
  for (size_t i = 0; !why && i < mesh.vertices.size(); ++i)
    if (!detail::finite(mesh.vertices[i])) why = "a vertex is not finite";
  if (why) {
    log::warningf("MeshCollider on '{}': mesh refused ({})", ownerName(), why);
    return false;
  }
  mesh_ = std::make_shared<const TriangleMesh>(std::move(mesh));
  geometryChanged();
  return true;
}

void MeshCollider::shapes(std::vector<ColliderShape>& out) const {
  if (!mesh_) return;
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.center = center();
  s.mesh = mesh_;
  out.push_back(s);
}

}  // namespace engine
