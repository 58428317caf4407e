// Draws the basket net where its cloth is: the strand mesh is bent by the cloth's nodes each
// frame they move away from rest (and left alone while the net hangs still, or when nothing is
// drawn at all).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/scene3d/mesh.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class NetCloth;
}

class NetMeshFollower : public engine::Component {
 public:
  engine::MeshPtr _Mesh;  // the renderer's net mesh, at rest when given
  std::vector<uint32_t> _VertexKnots;  // the knot of each of its vertices (see meshes::net)

  void lateUpdate() override;
  bool Bent() const { return mbBent; }

 private:
  static constexpr int kWeights = 4;
  struct Binding {
    std::array<int, kWeights> node{};
    std::array<float, kWeights> weight{};
  };
  // Takes the cloth's settled pose as the mesh's rest pose.
  void Bind();
  // True once the cloth has hung still for a few frames (it sags a little when first hung).
  bool Settled(const std::vector<engine::Vec3>& nodes);

  std::vector<engine::Vec3> mRestVertices;
  std::vector<engine::Vec3> mRestNodes;   // node positions at rest, in this object's frame
  std::vector<engine::Vec3> mNodeShift;   // this frame's node displacement from rest
  std::vector<engine::Vec3> mLocalNodes;  // this frame's nodes in this object's frame
  int miStillFrames = 0;
  std::vector<Binding> mBindings;        // one per knot
  std::vector<uint32_t> mVertexKnot;     // the knot each vertex moves with
  std::vector<engine::Vec3> mKnotShift;  // this frame's displacement of each knot
  bool mbBound = false;
  bool mbBent = false;
};
