/*
 * Builds the primitive meshes by appending vertices, and then the triangles between them, through
 * a small Builder. Round shapes describe a profile in a half plane that revolve() sweeps round y,
 * flat-sided ones lay a vertex grid on each face, and the net is assembled strand by strand.
 * Vertices must exist before their triangles, because triangle() reads their positions and normals
 * to choose the winding. finish() comes last, since it sizes the colour array to the final vertex
 * count.
 */
#include "engine/scene3d/mesh.h"

#include <algorithm>
#include <cmath>

namespace engine::meshes {

namespace {

// Collects vertices and triangles; every triangle is wound so that it faces the way its
// vertex normals point, which keeps all builders consistent with one rule.
struct Builder {
  // A plain reference: the caller's MeshPtr owns the mesh and must outlive the builder.
  Mesh& m;

  // Grows the three arrays together, so they stay parallel, and returns the new vertex's index for
  // use in triangles.
  uint32_t vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
  }

  void triangle(uint32_t a, uint32_t b, uint32_t c) {
    Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // This is four times the squared area, so the cut-off below drops triangles smaller than about
    // 5e-9 square units.
    float area2 = glm::dot(face, face);
    if (area2 < 1e-16f) return;  // collapsed (poles, zero-width strips): nothing to draw
    // Swapping two corners reverses the cross product. With a face of (0, -1, 0) and three normals
    // of (0, 1, 0) the dot product is -3, so b and c change places. Callers therefore need not
    // care about corner order, but their normals must be right.
    if (glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  }

  // a b c d around the quad.
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // Both triangles share the diagonal a-c, so the corners must be given in order round the edge;
    // a crossed order would fold the quad.
    triangle(a, b, c);
    triangle(a, c, d);
  }

  // A grid of (columns + 1) × (rows + 1) vertices laid out row by row from `first`.
  void grid(uint32_t first, int columns, int rows) {
    // Each row holds one vertex more than it has cells. With 2 columns the stride is 3, and the
    // first cell joins vertices 0, 1, 4 and 3.
    uint32_t stride = static_cast<uint32_t>(columns + 1);
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < columns; ++i) {
        uint32_t a = first + static_cast<uint32_t>(j) * stride + static_cast<uint32_t>(i);
        quad(a, a + 1, a + 1 + stride, a + stride);
      }
  }
};

// One point of the outline that revolve() turns into a ring of vertices. The normal may have any
// length above zero, as it is normalised after the sweep.
struct ProfilePoint {
  float radius, y;  // position in the (radial, y) half plane
  float nr, ny;     // normal in that plane
  float v;
};

// Sweeps a profile round the y axis; u runs once round (seam duplicated for the texture).
void revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
  uint32_t first = static_cast<uint32_t>(b.m.positions.size());
  for (const ProfilePoint& p : profile) {
    // The inclusive bound gives 25 vertices for 24 segments: the last sits where the first does
    // but has u = 1 instead of 0, so the texture does not run backwards across the final strip.
    for (int i = 0; i <= segments; ++i) {
      float u = static_cast<float>(i) / static_cast<float>(segments);
      float phi = u * 2.0f * kPi;
      float c = std::cos(phi), s = std::sin(phi);
      Vec3 n(p.nr * c, p.ny, p.nr * s);
      float len = glm::length(n);
      // A zero-length normal cannot be divided by its length, so it becomes straight up or down by
      // the sign of ny.
      b.vertex({p.radius * c, p.y, p.radius * s}, len > 0 ? n / len : Vec3(0, p.ny >= 0 ? 1.0f : -1.0f, 0), {u, p.v});
    }
  }
  // A profile of n points makes n - 1 strips, so two neighbouring points at the same place just
  // give a collapsed strip that triangle() drops.
  b.grid(first, segments, static_cast<int>(profile.size()) - 1);
}

// A flat disc at height y facing up (+1) or down (−1).
void disc(Builder& b, float radius, float y, float facing, int segments) {
  Vec3 n(0, facing, 0);
  // The disc has its own rim vertices instead of reusing those of the side wall, because their
  // normals differ and sharing them would shade the edge as if it were round. The uvs map the disc
  // onto the circle that fits inside the unit square.
  uint32_t centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
  uint32_t first = static_cast<uint32_t>(b.m.positions.size());
  for (int i = 0; i <= segments; ++i) {
    float phi = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * kPi;
    float c = std::cos(phi), s = std::sin(phi);
    b.vertex({radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
  }
  for (int i = 0; i < segments; ++i)
    b.triangle(centre, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i + 1));
}

MeshPtr finish(MeshPtr m, const char* name) {
  m->name = name;
  m->colors.assign(m->positions.size(), Color::white());
  return m;
}

// The six faces of a box: normal, and a tangent whose cross product with the normal's
// companion gives a right-handed (n, t, b) so uv runs the same way on every face.
struct Face {
  Vec3 n, t;
};
// The third axis is not stored; the builders take it as cross(n, t). For the four side faces that
// is +y, so v runs upwards there; the top gives -z and the bottom +z.
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}},
    {{0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}},  {{0, 0, -1}, {-1, 0, 0}},
};

// Picks the extent along an axis whatever its sign: a half size of (1, 2, 3) and the axis (0, 0,
// -1) give 3. This holds because the face axes are unit vectors along x, y or z.
float along(const Vec3& v, const Vec3& axisVec) { return std::fabs(glm::dot(v, axisVec)); }

}  // namespace

MeshPtr plane(float width, float depth, int subdivisionsX, int subdivisionsZ, Vec2 uvRepeat) {
  auto m = std::make_shared<Mesh>();
  Builder b{*m};
  // At least one cell each way, which also keeps the divisions below away from zero.
  int nx = std::max(1, subdivisionsX), nz = std::max(1, subdivisionsZ);
  uint32_t first = 0;
  for (int j = 0; j <= nz; ++j)
    for (int i = 0; i <= nx; ++i) {
      float u = static_cast<float>(i) / static_cast<float>(nx), v = static_cast<float>(j) / static_cast<float>(nz);
      b.vertex({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, {0, 1, 0}, {u * uvRepeat.x, v * uvRepeat.y});
    }
  b.grid(first, nx, nz);
  return finish(m, "Plane");
}

MeshPtr quad(float width, float height) {
  auto m = std::make_shared<Mesh>();
  Builder b{*m};
  // Bottom row first, left to right, which is the layout grid() expects.
  for (int j = 0; j <= 1; ++j)
    for (int i = 0; i <= 1; ++i)
      b.vertex({(static_cast<float>(i) - 0.5f) * width, (static_cast<float>(j) - 0.5f) * height, 0}, {0, 0, -1},
               {static_cast<float>(i), static_cast<float>(j)});
  b.grid(0, 1, 1);
  return finish(m, "Quad");
}

MeshPtr box(const Vec3& size) {
  auto m = std::make_shared<Mesh>();
  Builder b{*m};
  Vec3 half = size * 0.5f;
  for (const Face& f : kFaces) {
    Vec3 bt = glm::cross(f.n, f.t);
    float hn = along(half, f.n), ht = along(half, f.t), hb = along(half, bt);
    // Each face starts its own four vertices, since a corner needs a different normal on each of
    // the three faces that meet there: 24 vertices in all.
    uint32_t first = static_cast<uint32_t>(m->positions.size());
    for (int j = 0; j <= 1; ++j)
      for (int i = 0; i <= 1; ++i) {
        // Maps 0 and 1 to -1 and +1, the two ends of each face axis.
        float su = static_cast<float>(i) * 2 - 1, sv = static_cast<float>(j) * 2 - 1;
        b.vertex(f.n * hn + f.t * (su * ht) + bt * (sv * hb), f.n,
                 {static_cast<float>(i), static_cast<float>(j)});
      }
    b.grid(first, 1, 1);
  }
  return finish(m, "Box");
}

MeshPtr roundedBox(const Vec3& size, float radius, int segments) {
  Vec3 half = glm::abs(size) * 0.5f;
  // A larger radius would make the inner box below negative in size, and the clamp that uses it
  // needs its minimum not above its maximum.
  float r = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
  if (r <= 1e-6f) return box(size);
  int seg = std::max(1, segments);
  // The rounded surface is the set of points at distance r from this smaller box.
  Vec3 inner = half - Vec3(r);
  auto m = std::make_shared<Mesh>();
  Builder b{*m};
  // Coordinates along one face axis: a quarter circle's worth of rows on each rounded edge.
  auto coords = [&](float innerHalf) {
    // With innerHalf = 1, r = 0.5 and seg = 1 the list is -1.5, -1, 1, 1.5: the rounded edge, the
    // flat middle, the other rounded edge. The values are symmetric about zero, so neighbouring
    // faces place matching vertices along their common border.
    std::vector<float> out;
    for (int k = 0; k <= seg; ++k)
      out.push_back(-innerHalf - r * std::cos(static_cast<float>(k) / static_cast<float>(seg) * kPi * 0.5f));
    for (int k = 0; k <= seg; ++k)
      out.push_back(innerHalf + r * std::sin(static_cast<float>(k) / static_cast<float>(seg) * kPi * 0.5f));
    return out;
  };
  for (const Face& f : kFaces) {
    Vec3 bt = glm::cross(f.n, f.t);
    float hn = along(half, f.n);
    std::vector<float> us = coords(along(inner, f.t)), vs = coords(along(inner, bt));
    float spanU = along(half, f.t) * 2, spanV = along(half, bt) * 2;
    uint32_t first = static_cast<uint32_t>(m->positions.size());
    for (float v : vs)
      for (float u : us) {
        Vec3 p = f.n * hn + f.t * u + bt * v;
        // The point on the sharp box is pulled to distance r from its nearest point in the inner
        // box. With half sizes of 1.5 and r = 0.5, (1.5, 1.5, 0) has the core (1, 1, 0) and lands
        // near (1.35, 1.35, 0). On the flat middle the point does not move and the normal equals
        // the face normal.
        Vec3 core = glm::clamp(p, -inner, inner);
        Vec3 d = p - core;
        float len = glm::length(d);
        Vec3 n = len > 1e-7f ? d / len : f.n;
        b.vertex(core + n * r, n, {u / spanU + 0.5f, v / spanV + 0.5f});
      }
    b.grid(first, static_cast<int>(us.size()) - 1, static_cast<int>(vs.size()) - 1);
  }
  return finish(m, "RoundedBox");
}

MeshPtr sphere(float radius, int longitudeSegments, int latitudeSegments) {
  auto m = std::make_shared<Mesh>();
  Builder b{*m};
  // Fewer than three segments round or two from pole to pole would enclose no volume.
  int lon = std::max(3, longitudeSegments), lat = std::max(2, latitudeSegments);
  std::vector<ProfilePoint> profile;
  for (int j = 0; j <= lat; ++j) {
    float v = static_cast<float>(j) / static_cast<float>(lat);
    // Latitude from -90 degrees at v = 0 to +90 degrees at v = 1. The cosine and sine serve as the
    // unit normal and, times the radius, as the position.
    float a = (v - 0.5f) * kPi;
    profile.push_back({radius * std::cos(a), radius * std::sin(a), std::cos(a), std::sin(a), v});
  }
  revolve(b, profile, lon);
  return finish(m, "Sphere");
}

MeshPtr capsule(float radius, float height, int segments, int capRings) {
  auto m = std::make_shared<Mesh>();
  Builder b{*m};
  // Keeps the straight part from going negative: radius 1 with height 1 gives h = 2 and body = 0,
  // which is a sphere.
  float h = std::max(height, 2 * radius);
  float body = h * 0.5f - radius;
  int rings = std::max(2, capRings);
  std::vector<ProfilePoint> profile;
  auto add = [&](float a, float centreY) {
    float y = centreY + radius * std::sin(a);
    // v follows the real height, 0 at the lower tip and 1 at the upper, so the closely spaced cap
    // rings do not take more than their share of the texture.
    profile.push_back({radius * std::cos(a), y, std::cos(a), std::sin(a), (y + h * 0.5f) / h});
  };
  // The lower arc runs from -90 to 0 degrees and the upper one from 0 to 90. The strip between the
  // two equator rings becomes the straight side, with no points of its own.
  for (int k = 0; k <= rings; ++k) add((static_cast<float>(k) / static_cast<float>(rings) - 1) * kPi * 0.5f, -body);
  for (int k = 0; k <= rings; ++k) add(static_cast<float>(k) / static_cast<float>(rings) * kPi * 0.5f, body);
  revolve(b, profile, std::max(3, segments));
  return finish(m, "Capsule");
}

MeshPtr cylinder(float radius, float height, int segments, bool caps, float topRadius) {
  auto m = std::make_shared<Mesh>();
  Builder b{*m};
  // A negative value means "same as radius"; zero cannot play that part because it asks for a cone
  // with a point.
  float top = topRadius < 0 ? radius : topRadius;
  int seg = std::max(3, segments);
  float hh = height * 0.5f;
  // The side normal leans out of a cone frustum.
  Vec2 n = glm::normalize(Vec2(height, radius - top));
  // The normal is perpendicular to the slope: radius 2, top 1 and height 1 give (1, 1) normalised,
  // which leans outwards and up by 45 degrees.
  revolve(b, {{radius, -hh, n.x, n.y, 0}, {top, hh, n.x, n.y, 1}}, seg);
  if (caps) {
    if (radius > 0) disc(b, radius, -hh, -1, seg);
    if (top > 0) disc(b, top, hh, 1, seg);
  }
  return finish(m, "Cylinder");
}

MeshPtr torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments) {
  auto m = std::make_shared<Mesh>();
  Builder b{*m};
  int minor = std::max(3, minorSegments);
  std::vector<ProfilePoint> profile;
  // The tube's first ring is repeated at v = 1, for the same reason as the seam in revolve(). With
  // radii 1 and 0.25 the profile goes from 1.25 at the outside to 0.75 at the inside and back.
  for (int j = 0; j <= minor; ++j) {
    float v = static_cast<float>(j) / static_cast<float>(minor);
    float a = v * 2 * kPi;
    profile.push_back({majorRadius + minorRadius * std::cos(a), minorRadius * std::sin(a), std::cos(a), std::sin(a), v});
  }
  revolve(b, profile, std::max(3, majorSegments));
  return finish(m, "Torus");
}

MeshPtr net(float topRadius, float bottomRadius, float height, int columns, int rows, float strand,
            std::vector<uint32_t>* knotOfVertex) {
  auto m = std::make_shared<Mesh>();
  Builder b{*m};
  int cols = std::max(3, columns), rowCount = std::max(1, rows);
  // A strand of zero thickness would collapse, and triangle() would drop all of its faces.
  float half = std::max(strand, 1e-4f) * 0.5f;
  // Knots on rings; every other ring is turned half a column, so strands form diamonds.
  auto knot = [&](int j, int i) {
    float t = static_cast<float>(j) / static_cast<float>(rowCount);
    float r = topRadius + (bottomRadius - topRadius) * t;
    float a = (static_cast<float>(i) + 0.5f * static_cast<float>(j % 2)) / static_cast<float>(cols) * 2 * kPi;
    return Vec3(r * std::cos(a), -height * t, r * std::sin(a));
  };
  if (knotOfVertex) knotOfVertex->clear();
  // Numbers knots row by row: with 12 columns, column 3 of row 2 is 27. Columns must already be
  // wrapped into 0 to cols - 1, or the id would belong to a knot in another row.
  auto knotId = [&](int j, int i) { return static_cast<uint32_t>(j * cols + i); };
  auto strandBetween = [&](const Vec3& a, const Vec3& c, Vec2 uvA, Vec2 uvC, uint32_t knotA, uint32_t knotC) {
    Vec3 d = glm::normalize(c - a);
    // A nearly vertical strand is almost parallel to y and would give a cross product near zero,
    // so x is the reference there.
    Vec3 side = glm::cross(d, std::fabs(d.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
    side = glm::normalize(side);
    Vec3 other = glm::cross(d, side);
    const Vec3 normals[4] = {side, other, -side, -other};
    // The four sides of a square tube, open at both ends. Each side has its own vertices for a
    // flat normal, and the next side's normal serves as its width direction.
    for (int f = 0; f < 4; ++f) {
      Vec3 n = normals[f], t = normals[(f + 1) % 4];
      uint32_t v0 = b.vertex(a + n * half - t * half, n, uvA);
      uint32_t v1 = b.vertex(a + n * half + t * half, n, uvA);
      uint32_t v2 = b.vertex(c + n * half + t * half, n, uvC);
      uint32_t v3 = b.vertex(c + n * half - t * half, n, uvC);
      b.quad(v0, v1, v2, v3);
      // One entry per vertex in the order v0 to v3, two at each end; this must stay in step with
      // the vertex() calls above.
      if (knotOfVertex) knotOfVertex->insert(knotOfVertex->end(), {knotA, knotA, knotC, knotC});
    }
  };
  for (int j = 0; j < rowCount; ++j) {
    int shift = j % 2;  // neighbours below sit half a column to either side
    for (int i = 0; i < cols; ++i) {
      Vec3 a = knot(j, i);
      Vec2 uvA(static_cast<float>(i) / static_cast<float>(cols), 1 - static_cast<float>(j) / static_cast<float>(rowCount));
      Vec2 uvB(uvA.x, 1 - static_cast<float>(j + 1) / static_cast<float>(rowCount));
      // With 12 columns, knot 0 of an even row joins 11 and 0 below, which the half turn puts at
      // 11.5 and 0.5. In an odd row, itself at 0.5, it joins 0 and 1. Adding cols keeps the left
      // operand of % from going negative.
      const int left = (i - 1 + shift + cols) % cols, right = (i + shift) % cols;
      strandBetween(a, knot(j + 1, left), uvA, uvB, knotId(j, i), knotId(j + 1, left));
      strandBetween(a, knot(j + 1, right), uvA, uvB, knotId(j, i), knotId(j + 1, right));
    }
  }
  return finish(m, "Net");
}

}  // namespace engine::meshes
