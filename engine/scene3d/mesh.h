// Triangle meshes (positions, normals, uvs, vertex colours, indices) shared between renderers,
// and procedural builders for the primitives the court, basket and shooter are made of.
//
// Conventions: left-handed, y up. Triangles are wound clockwise when seen from their front,
// so cross(b - a, c - a) points out of the front face (the renderer sets its front face to
// match). UV (0, 0) is the bottom left of a texture.
#pragma once

#include "engine/scene3d/color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Mesh {
 public:
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;   // empty or one per position
  std::vector<Vec2> uvs;       // empty or one per position
  std::vector<Color> colors;   // empty or one per position (white when empty)
  std::vector<uint32_t> indices;  // three per triangle

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }

  // Whoever edits the arrays after the mesh was first drawn calls markChanged(), so the
  // renderer re-uploads it; the version only ever grows.
  void markChanged() { ++version_; }
  uint64_t version() const { return version_; }

  // Sets every vertex colour (creating the array when empty) and marks the mesh changed.
  void setAllColors(const Color& c);
  // Smooth normals from the triangles (area weighted).
  void recalculateNormals();
  // Axis-aligned bounds of the positions ({0,0,0} both when empty).
  Vec3 boundsMin() const;
  Vec3 boundsMax() const;
  // Empty when consistent; otherwise what is wrong ("indices: 7 is out of range (6 vertices)").
  std::string validate() const;

  // Appends another mesh, transformed by m (normals by its rotation part).
  void append(const Mesh& other, const Mat4& m = Mat4(1.0f));

 private:
  uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Procedural meshes, centred on the origin unless stated. Segment counts are clamped to
// sensible minimums. Every builder fills positions, normals, uvs and indices (colours white).
namespace meshes {

// A flat plane in x/z facing +y; uv spans [0, 1] (times uvRepeat).
MeshPtr plane(float width, float depth, int subdivisionsX = 1, int subdivisionsZ = 1, Vec2 uvRepeat = {1, 1});
// A quad in x/y facing −z (towards a camera that looks along +z), for billboards and boards.
MeshPtr quad(float width, float height);
MeshPtr box(const Vec3& size);
// A box whose edges and corners are rounded with the given radius (clamped to half the
// smallest side); `segments` per quarter circle.
MeshPtr roundedBox(const Vec3& size, float radius, int segments = 3);
MeshPtr sphere(float radius, int longitudeSegments = 24, int latitudeSegments = 16);
// Along y; `height` is the full height including both caps (at least 2 × radius).
MeshPtr capsule(float radius, float height, int segments = 16, int capRings = 4);
// Along y, with caps; topRadius may differ from radius (a cone frustum).
MeshPtr cylinder(float radius, float height, int segments = 16, bool caps = true, float topRadius = -1);
// In the x/z plane around y: majorRadius to the tube centre, minorRadius of the tube.
MeshPtr torus(float majorRadius, float minorRadius, int majorSegments = 32, int minorSegments = 12);
// A basket net: a tapered tube of diamond mesh made of thin strands, hanging down from y = 0.
// `columns` strands around, `rows` knots down; strands have the given thickness. When asked,
// `knotOfVertex` gets, for every vertex, the knot its strand end sits on (the ends that meet at
// a knot move together when the net is bent).
MeshPtr net(float topRadius, float bottomRadius, float height, int columns = 12, int rows = 6, float strand = 0.01f,
            std::vector<uint32_t>* knotOfVertex = nullptr);

}  // namespace meshes

}  // namespace engine
