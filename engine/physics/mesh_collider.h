// A static triangle-mesh collider (a court, a stand). It cannot move with a dynamic body: on one
// it is refused with a log line. A kinematic body may carry it.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  // Refused with a log line (returns false, keeps the previous mesh) when empty, when an index
  // is out of range, when the index count is not a multiple of three or a vertex is not finite.
  bool setMesh(TriangleMesh mesh);
  const TriangleMesh* mesh() const { return mesh_.get(); }
  void shapes(std::vector<ColliderShape>& out) const override;

 private:
  std::shared_ptr<const TriangleMesh> mesh_;
};

}  // namespace engine
