/*
 * Edits, measures and checks the vertex and index arrays of a Mesh. Functions that change the
 * arrays end with markChanged(), so the version moves on and the new data can be noticed; the
 * bounds and validate() just read. Normals, uvs and colours are either empty or parallel to the
 * positions, and the editing functions pad or refill them to keep it so.
 */
#include "engine/scene3d/mesh.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

void Mesh::setAllColors(const Color& c) {
  colors.assign(positions.size(), c);
  markChanged();
}

void Mesh::recalculateNormals() {
  normals.assign(positions.size(), Vec3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // A triangle with an index past the end is skipped, since reading its positions would run off
    // the array.
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Unnormalised cross product: larger triangles weigh more.
    Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) {
    float len = glm::length(n);
    // A vertex that no triangle uses, or whose face normals cancel out, has a sum near zero; it
    // gets straight up instead of a division by zero.
    n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
  }
  markChanged();
}

Vec3 Mesh::boundsMin() const {
  if (positions.empty()) return Vec3(0);
  // Starting from a real vertex matters: starting from zero would pull the origin into the bounds
  // of a mesh that lies away from it.
  Vec3 m = positions[0];
  for (const Vec3& p : positions) m = glm::min(m, p);
  return m;
}

Vec3 Mesh::boundsMax() const {
  if (positions.empty()) return Vec3(0);
  Vec3 m = positions[0];
  for (const Vec3& p : positions) m = glm::max(m, p);
  return m;
}

std::string Mesh::validate() const {
  size_t n = positions.size();
  // Returns at the first problem found. Array sizes are checked before single elements, and an
  // empty mesh passes.
  if (indices.size() % 3 != 0) return fmt::format("indices: {} is not a multiple of 3", indices.size());
  if (!normals.empty() && normals.size() != n)
    return fmt::format("normals: {} for {} vertices", normals.size(), n);
  if (!uvs.empty() && uvs.size() != n) return fmt::format("uvs: {} for {} vertices", uvs.size(), n);
  if (!colors.empty() && colors.size() != n) return fmt::format("colors: {} for {} vertices", colors.size(), n);
  for (uint32_t i : indices)
    if (i >= n) return fmt::format("indices: {} is out of range ({} vertices)", i, n);
  for (size_t i = 0; i < n; ++i) {
    const Vec3& p = positions[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return fmt::format("positions: vertex {} is not finite", i);
  }
  for (size_t i = 0; i < normals.size(); ++i)
    if (std::fabs(glm::length(normals[i]) - 1.0f) > 1e-3f) return fmt::format("normals: {} is not unit length", i);
  return {};
}

void Mesh::append(const Mesh& other, const Mat4& m) {
  // Taken before any vertex is added, as it shifts the other mesh's indices: with 4 vertices
  // already here, its index 2 becomes 6.
  uint32_t base = static_cast<uint32_t>(positions.size());
  bool hadColors = !colors.empty() || !other.colors.empty();
  // Vertices already present get default values first, otherwise the appended entries would line
  // up with the wrong vertices.
  if (hadColors && colors.empty()) colors.assign(positions.size(), Color::white());
  if (!other.uvs.empty() && uvs.size() < positions.size()) uvs.resize(positions.size(), Vec2(0));
  if (!other.normals.empty() && normals.size() < positions.size()) normals.resize(positions.size(), Vec3(0, 1, 0));
  // The inverse transpose keeps normals perpendicular to their surface under uneven scaling; the
  // normalize below removes the change of length.
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
  for (size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(Vec3(m * Vec4(other.positions[i], 1.0f)));
    if (!other.normals.empty()) normals.push_back(glm::normalize(normalMatrix * other.normals[i]));
    else if (!normals.empty()) normals.push_back(Vec3(0, 1, 0));
    if (!other.uvs.empty()) uvs.push_back(other.uvs[i]);
    else if (!uvs.empty()) uvs.push_back(Vec2(0));
    if (hadColors) colors.push_back(other.colors.empty() ? Color::white() : other.colors[i]);
  }
  // A mirroring transform turns the winding over; keep fronts facing out.
  bool flips = glm::determinant(glm::mat3(m)) < 0;
  for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    indices.push_back(base + other.indices[i]);
    indices.push_back(base + other.indices[flips ? i + 2 : i + 1]);
    indices.push_back(base + other.indices[flips ? i + 1 : i + 2]);
  }
  markChanged();
}

}  // namespace engine
