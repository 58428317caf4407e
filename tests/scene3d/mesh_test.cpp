#include "engine/scene3d/mesh.h"
#include "engine/scene3d/texture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <set>
#include <utility>

namespace engine {
namespace {

struct BuilderCase {
  const char* name;
  std::function<MeshPtr()> build;
  Vec3 min, max;  // expected bounds
  bool closed;    // every edge shared by exactly two triangles (before uv seams split vertices)
  float boundsTolerance = 1e-3f;
};

// Test names in listings, not byte dumps.
void PrintTo(const BuilderCase& c, std::ostream* os) { *os << c.name; }

class MeshBuilders : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(MeshBuilders, AreConsistent) {
  MeshPtr m = GetParam().build();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->validate(), "");
  ASSERT_GT(m->triangleCount(), 0u);
  EXPECT_EQ(m->normals.size(), m->vertexCount());
  EXPECT_EQ(m->uvs.size(), m->vertexCount());
  EXPECT_EQ(m->colors.size(), m->vertexCount());
  for (uint32_t i : m->indices) ASSERT_LT(i, m->vertexCount());
  // Winding: every triangle's front (cross(b - a, c - a)) faces the way its normals point.
  size_t facingAway = 0;
  for (size_t t = 0; t < m->indices.size(); t += 3) {
    uint32_t a = m->indices[t], b = m->indices[t + 1], c = m->indices[t + 2];
    Vec3 face = glm::cross(m->positions[b] - m->positions[a], m->positions[c] - m->positions[a]);
    EXPECT_GT(glm::length(face), 0.0f) << "degenerate triangle " << t / 3;
    if (glm::dot(face, m->normals[a] + m->normals[b] + m->normals[c]) <= 0) ++facingAway;
  }
  EXPECT_EQ(facingAway, 0u);
  EXPECT_TRUE(approximately(m->boundsMin(), GetParam().min, GetParam().boundsTolerance))
      << m->boundsMin().x << " " << m->boundsMin().y << " " << m->boundsMin().z;
  EXPECT_TRUE(approximately(m->boundsMax(), GetParam().max, GetParam().boundsTolerance))
      << m->boundsMax().x << " " << m->boundsMax().y << " " << m->boundsMax().z;
  for (const Vec2& uv : m->uvs) {
    EXPECT_GE(uv.x, -1e-5f);
    EXPECT_GE(uv.y, -1e-5f);
  }
  if (GetParam().closed) {
    // Weld by position and check that each edge is used once in each direction: no holes,
    // no flipped neighbours.
    std::map<std::tuple<int, int, int>, uint32_t> weld;
    std::vector<uint32_t> id(m->vertexCount());
    for (size_t i = 0; i < m->vertexCount(); ++i) {
      Vec3 p = m->positions[i] * 1e4f;
      auto key = std::make_tuple(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)),
                                 static_cast<int>(std::lround(p.z)));
      id[i] = weld.emplace(key, static_cast<uint32_t>(weld.size())).first->second;
    }
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t t = 0; t < m->indices.size(); t += 3)
      for (int e = 0; e < 3; ++e) {
        uint32_t a = id[m->indices[t + static_cast<size_t>(e)]], b = id[m->indices[t + static_cast<size_t>((e + 1) % 3)]];
        ++edges[{a, b}];
      }
    for (auto& [edge, count] : edges) {
      EXPECT_EQ(count, 1) << "edge used twice the same way";
      EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << "open edge";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshBuilders,
    ::testing::Values(
        BuilderCase{"Plane", [] { return meshes::plane(4, 2, 3, 2); }, {-2, 0, -1}, {2, 0, 1}, false},
        BuilderCase{"Quad", [] { return meshes::quad(2, 1); }, {-1, -0.5f, 0}, {1, 0.5f, 0}, false},
        BuilderCase{"Box", [] { return meshes::box({1, 2, 3}); }, {-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}, true},
        BuilderCase{"RoundedBox", [] { return meshes::roundedBox({1, 2, 3}, 0.2f, 3); }, {-0.5f, -1, -1.5f},
                    {0.5f, 1, 1.5f}, true},
        BuilderCase{"RoundedBoxFullyRound", [] { return meshes::roundedBox({0.4f, 0.4f, 0.4f}, 1.0f, 4); },
                    {-0.2f, -0.2f, -0.2f}, {0.2f, 0.2f, 0.2f}, true},
        BuilderCase{"Sphere", [] { return meshes::sphere(0.5f, 16, 8); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        BuilderCase{"Capsule", [] { return meshes::capsule(0.25f, 1.5f, 12, 3); }, {-0.25f, -0.75f, -0.25f},
                    {0.25f, 0.75f, 0.25f}, true},
        BuilderCase{"Cylinder", [] { return meshes::cylinder(0.5f, 2, 16); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
        BuilderCase{"Cone", [] { return meshes::cylinder(0.5f, 1, 16, true, 0); }, {-0.5f, -0.5f, -0.5f},
                    {0.5f, 0.5f, 0.5f}, false},
        BuilderCase{"Torus", [] { return meshes::torus(1, 0.25f, 24, 8); }, {-1.25f, -0.25f, -1.25f},
                    {1.25f, 0.25f, 1.25f}, true},
        BuilderCase{"Net", [] { return meshes::net(0.23f, 0.15f, 0.45f, 12, 6, 0.01f); }, {-0.23f, -0.45f, -0.23f},
                    {0.23f, 0, 0.23f}, false, 0.01f}),
    [](const ::testing::TestParamInfo<BuilderCase>& i) { return std::string(i.param.name); });

TEST(MeshBuilders, SphereNormalsPointFromTheCentre) {
  MeshPtr m = meshes::sphere(2, 12, 8);
  for (size_t i = 0; i < m->vertexCount(); ++i) {
    EXPECT_NEAR(glm::length(m->positions[i]), 2.0f, 1e-4f);
    EXPECT_TRUE(approximately(m->normals[i], m->positions[i] / 2.0f, 1e-4f));
  }
}

TEST(MeshBuilders, SegmentCountsBelowTheMinimumStillMakeAShape) {
  MeshPtr s = meshes::sphere(1, 0, -4);
  EXPECT_EQ(s->validate(), "");
  EXPECT_GT(s->triangleCount(), 0u);
  MeshPtr c = meshes::cylinder(1, 1, 1);
  EXPECT_EQ(c->validate(), "");
  EXPECT_GT(c->triangleCount(), 0u);
}

TEST(Mesh, ValidateNamesWhatIsWrong) {
  Mesh m;
  m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m.indices = {0, 1, 7};
  EXPECT_EQ(m.validate(), "indices: 7 is out of range (3 vertices)");
  m.indices = {0, 1};
  EXPECT_EQ(m.validate(), "indices: 2 is not a multiple of 3");
  m.indices = {0, 1, 2};
  m.normals = {{0, 0, 1}};
  EXPECT_EQ(m.validate(), "normals: 1 for 3 vertices");
}

TEST(Mesh, AppendKeepsFrontsOutUnderMirroringAndMarksChanged) {
  Mesh merged;
  uint64_t v = merged.version();
  merged.append(*meshes::box({1, 1, 1}), glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)));
  EXPECT_GT(merged.version(), v);
  EXPECT_EQ(merged.validate(), "");
  for (size_t t = 0; t < merged.indices.size(); t += 3) {
    uint32_t a = merged.indices[t], b = merged.indices[t + 1], c = merged.indices[t + 2];
    Vec3 face = glm::cross(merged.positions[b] - merged.positions[a], merged.positions[c] - merged.positions[a]);
    EXPECT_GT(glm::dot(face, merged.normals[a]), 0.0f);
  }
}

TEST(Mesh, RecalculatedNormalsMatchTheBuilders) {
  MeshPtr box = meshes::box({2, 2, 2});
  std::vector<Vec3> built = box->normals;
  box->recalculateNormals();
  for (size_t i = 0; i < built.size(); ++i) EXPECT_TRUE(approximately(box->normals[i], built[i], 1e-5f));
}

TEST(Textures, BallLooksAreDistinctAndSeamsFollowTheSphereLayout) {
  ASSERT_GE(textures::ballLookCount(), 4);
  std::set<std::vector<uint8_t>> seen;
  std::set<std::string> names;
  for (int i = 0; i < textures::ballLookCount(); ++i) {
    TexturePtr t = textures::ballLook(i, 32);
    EXPECT_EQ(t->width(), 64);
    EXPECT_EQ(t->height(), 32);
    seen.insert(t->pixels());
    names.insert(textures::ballLookName(i));
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(textures::ballLookCount()));
  EXPECT_EQ(names.size(), static_cast<size_t>(textures::ballLookCount()));
  // The equator (v = 0.5) is a seam; a point between seams shows the base colour.
  Color seam = Color::black(), base = Color(1, 0.5f, 0);
  TexturePtr t = textures::ballSeams(64, base, seam, 0.03f, 3);
  EXPECT_TRUE(approximately(t->pixel(20, 32), seam, 0.01f));
  EXPECT_TRUE(approximately(t->pixel(20, 31), seam, 0.01f));
  // u = 1/8 (45 degrees round), v = 0.7: off every seam.
  Color off = t->pixel(16, 44);
  EXPECT_FALSE(approximately(off, seam, 0.05f));
  EXPECT_NEAR(off.g / off.r, 0.5f, 0.05f);
}

TEST(Textures, CourtHasPaintedLinesOnPlanks) {
  Color light = Color::hex(0xD9A066), dark = Color::hex(0xB07A40), line = Color::white();
  TexturePtr t = textures::courtPlanks(560, 300, light, dark, line, 20, 2);
  ASSERT_EQ(t->width(), 560);
  // The centre line runs across the middle of the court's length; near a corner is wood.
  EXPECT_TRUE(approximately(t->pixel(280, 40), line, 0.01f));
  EXPECT_TRUE(approximately(t->pixel(279, 260), line, 0.01f) || approximately(t->pixel(280, 260), line, 0.01f));
  EXPECT_FALSE(approximately(t->pixel(60, 20), line, 0.05f));
  // Planks differ in tone.
  std::set<uint32_t> tones;
  for (int y = 0; y < 300; y += 15) tones.insert(packRgba8(t->pixel(100, y)));
  EXPECT_GT(tones.size(), 5u);
}

TEST(Textures, BilinearSampleWrapsOrClamps) {
  TexturePtr c = textures::checker(2, 2, Color::black(), Color::white());
  c->wrap = TextureWrap::Repeat;
  // Halfway between the last and (wrapped) first column.
  EXPECT_NEAR(c->sample({1.0f, 0.25f}).r, 0.5f, 0.01f);
  c->wrap = TextureWrap::Clamp;
  EXPECT_NEAR(c->sample({1.0f, 0.25f}).r, 1.0f, 0.01f);
}

}  // namespace
}  // namespace engine

namespace engine {

TEST(Textures, PaintedTexturesAreMadeOnFirstNeedWithTheirVersionKept) {
  // Made by code only when something reads them (a headless run never does); what is read is
  // what an eager make would give, however the first read comes.
  int calls = 0;
  auto lazy = Texture::lazy(8, 4, Color::white(), [&](Texture& t) {
    ++calls;
    t.setPixel(1, 2, Color::black());
  });
  EXPECT_FALSE(lazy->made());
  EXPECT_EQ(lazy->width(), 8);
  EXPECT_EQ(lazy->height(), 4);
  const uint64_t version = lazy->version();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(lazy->pixel(1, 2), Color::black());
  EXPECT_EQ(lazy->pixel(0, 0), Color::white());
  EXPECT_EQ(lazy->pixels().size(), size_t{8 * 4 * 4});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(lazy->version(), version);  // an uploaded copy would still be current

  const Color light(0.8f, 0.6f, 0.4f, 1), dark(0.5f, 0.3f, 0.2f, 1), line = Color::white();
  TexturePtr a = textures::courtPlanks(128, 64, light, dark, line, 8, 5);
  TexturePtr b = textures::courtPlanks(128, 64, light, dark, line, 8, 5);
  EXPECT_FALSE(a->made());
  a->setPixel(3, 3, Color::black());  // a write first makes the rest, then lands
  EXPECT_EQ(a->pixel(3, 3), Color::black());
  for (int x : {0, 40, 100})
    EXPECT_EQ(a->pixel(x, 20), b->pixel(x, 20)) << x;
}

TEST(Textures, PaintedPixelsLetGoAreRepaintedTheSameAndWrittenOnesAreKept) {
  // Once a GPU holds a copy the renderer lets a painted texture's pixels go; a later read
  // paints them again, byte for byte, with the version unchanged (the GPU copy stays current).
  const Color light(0.8f, 0.6f, 0.4f, 1), dark(0.5f, 0.3f, 0.2f, 1), line = Color::white();
  TexturePtr court = textures::courtPlanks(96, 48, light, dark, line, 6, 3);
  const std::vector<uint8_t> painted = std::as_const(*court).pixels();
  const uint64_t version = court->version();
  EXPECT_TRUE(court->releasePixels());
  EXPECT_FALSE(court->made());
  EXPECT_EQ(std::as_const(*court).pixels(), painted);
  EXPECT_EQ(court->version(), version);
  EXPECT_TRUE(court->releasePixels());  // and again

  // Written to after painting (a pixel, a fill, a writable view of the pixels): kept.
  using Write = void (*)(Texture&);
  const Write writes[] = {[](Texture& t) { t.setPixel(2, 2, Color::black()); },
                          [](Texture& t) { t.fill(Color::black()); },
                          [](Texture& t) { t.pixels()[0] = 7; }};
  for (Write write : writes) {
    TexturePtr t = textures::courtPlanks(96, 48, light, dark, line, 6, 3);
    write(*t);
    const std::vector<uint8_t> written = std::as_const(*t).pixels();
    EXPECT_FALSE(t->releasePixels());
    EXPECT_TRUE(t->made());
    EXPECT_EQ(std::as_const(*t).pixels(), written);
  }

  // Not painted yet: nothing to let go, and it still paints on need.
  TexturePtr fresh = textures::courtPlanks(96, 48, light, dark, line, 6, 3);
  EXPECT_TRUE(fresh->releasePixels());
  EXPECT_EQ(std::as_const(*fresh).pixels(), painted);
  // A texture made with its pixels (not painted by code) has nothing to paint them again with.
  TexturePtr plain = textures::solid(Color::white());
  EXPECT_FALSE(plain->releasePixels());
  EXPECT_EQ(std::as_const(*plain).pixels().size(), size_t{4 * 4 * 4});
}

}  // namespace engine
