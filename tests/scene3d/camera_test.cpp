/*
 * Checks the camera's conversions between world points, screen pixels, rays and clip space against
 * one another, for perspective and orthographic cameras on several screens, viewports and poses.
 * The parameterised tests start from points in the camera's own frame, where z is the depth, and
 * carry them into the world through the camera's transform. Further tests compare rays and screen
 * sizes with fixed values. The screen size is global state shared by the tests, so those that
 * change it set it first and end on 720 x 1280.
 */
#include "engine/core/world.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/screen.h"

#include <gtest/gtest.h>

#include <ostream>

#include <fmt/format.h>

namespace engine {
namespace {

struct CameraCase {
  const char* name;
  Projection projection;
  int screenW, screenH;
  ViewportRect viewport;
  Vec3 position;
  Vec3 euler;
};

// Test names in listings, not byte dumps.
void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

class CameraTest : public ::testing::TestWithParam<CameraCase> {
 protected:
  // The screen size is set before the camera is used, because pixel results depend on it. The
  // field of view of 50 and the orthographic size of 4 are repeated as 25 degrees and 4.0 in the
  // corner test, so they must change together.
  void SetUp() override {
    const CameraCase& c = GetParam();
    screen::setSize(c.screenW, c.screenH);
    GameObject* o = world.createObject("Cam");
    o->transform().setPosition(c.position);
    o->transform().setEulerAngles(c.euler);
    cam = o->addComponent<Camera>();
    cam->projection = c.projection;
    cam->fieldOfView = 50;
    cam->orthographicSize = 4;
    cam->viewport = c.viewport;
  }
  // Puts back the global size so that a case's screen does not leak into later tests.
  void TearDown() override { screen::setSize(720, 1280); }
  World world;
  Camera* cam = nullptr;
};

// Points in front of the camera, some off to the sides, given in the camera's frame.
const Vec3 kLocalPoints[] = {{0, 0, 5}, {1.2f, -0.7f, 3}, {-2, 1.5f, 10}, {0.3f, 2.2f, 0.9f}, {-0.1f, -0.1f, 40}};

TEST_P(CameraTest, WorldToScreenToWorldAtTheSameDepthReturnsThePoint) {
  for (const Vec3& local : kLocalPoints) {
    Vec3 world3 = cam->transform().transformPoint(local);
    Vec3 s = cam->worldToScreenPoint(world3);
    EXPECT_NEAR(s.z, local.z, 1e-4f) << "depth is the distance along forward";
    Vec3 back = cam->screenToWorldPoint(s);
    // The allowed error grows with depth, as float error does: 2e-4 up to a depth of 1, and 8e-3
    // for the point at 40.
    EXPECT_NEAR(glm::distance(back, world3), 0.0f, 2e-4f * std::max(1.0f, local.z))
        << fmt::format("{}: ({}, {}, {})", GetParam().name, local.x, local.y, local.z);
  }
}

TEST_P(CameraTest, ScreenRaysPassThroughTheWorldPointsSeenAtThatPixel) {
  for (const Vec3& local : kLocalPoints) {
    Vec3 world3 = cam->transform().transformPoint(local);
    Vec3 s = cam->worldToScreenPoint(world3);
    Ray ray = cam->screenPointToRay({s.x, s.y});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // Distance from the point to the ray's line, and the point lies ahead of the origin.
    Vec3 toPoint = world3 - ray.origin;
    // The direction has unit length, as checked above, so this dot product is the distance along
    // the ray to the spot nearest the point.
    float along = glm::dot(toPoint, ray.direction);
    EXPECT_GT(along, 0.0f);
    // What is left after removing the part along the ray is the sideways miss, which must vanish.
    EXPECT_NEAR(glm::length(toPoint - ray.direction * along), 0.0f, 2e-4f * std::max(1.0f, local.z));
  }
}

TEST_P(CameraTest, ViewportCentreLooksAlongForwardAndCornersAreTheRect) {
  // x and y are the rectangle's origin in pixels, z its width and w its height, so the centre is x
  // + z / 2 and y + w / 2.
  Vec4 r = cam->pixelRect();
  Vec3 ahead = cam->transform().position() + cam->transform().forward() * 7.0f;
  Vec3 s = cam->worldToScreenPoint(ahead);
  EXPECT_NEAR(s.x, r.x + r.z * 0.5f, 1e-2f);
  EXPECT_NEAR(s.y, r.y + r.w * 0.5f, 1e-2f);
  // The top right corner of the viewport at depth d is d·tan(fov/2) up (perspective) or
  // orthographicSize up, and aspect times that to the right.
  float d = 6;
  Vec3 corner = cam->transform().inverseTransformPoint(cam->screenToWorldPoint({r.x + r.z, r.y + r.w, d}));
  // At depth 6 the perspective half height is 6 x tan 25°, about 2.8, while the orthographic one
  // stays 4 at any depth.
  float halfH = cam->orthographic() ? 4.0f : d * std::tan(25.0f * kDeg2Rad);
  EXPECT_NEAR(corner.y, halfH, 1e-3f);
  // The aspect comes from the viewport's pixels, not the whole screen's, which matters in the
  // cases with a partial viewport.
  EXPECT_NEAR(corner.x, halfH * r.z / r.w, 1e-3f);
}

TEST_P(CameraTest, ProjectionMatrixAgreesWithScreenPoints) {
  Vec4 r = cam->pixelRect();
  for (const Vec3& local : kLocalPoints) {
    // A point in front of the near plane would fall outside the depth range checked below, so it
    // is skipped.
    if (local.z < cam->nearClip) continue;
    Vec3 world3 = cam->transform().transformPoint(local);
    Vec4 clip = cam->viewProjectionMatrix() * Vec4(world3, 1);
    // Dividing by w turns clip space into the range -1 to 1. The lines below map that onto the
    // viewport, so 0 lands in its middle and 1 on its right or top edge.
    Vec3 ndc = Vec3(clip) / clip.w;
    Vec3 s = cam->worldToScreenPoint(world3);
    EXPECT_NEAR(r.x + (ndc.x + 1) * 0.5f * r.z, s.x, 0.05f);
    EXPECT_NEAR(r.y + (ndc.y + 1) * 0.5f * r.w, s.y, 0.05f);
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraTest,
    ::testing::Values(
        CameraCase{"PerspectivePortrait", Projection::Perspective, 720, 1280, {}, {0, 3, -8}, {12, 30, 0}},
        CameraCase{"PerspectiveLandscape", Projection::Perspective, 1920, 1080, {}, {4, 1.5f, -2}, {-5, -70, 8}},
        CameraCase{"PerspectiveSubViewport", Projection::Perspective, 1280, 720, {0.5f, 0.25f, 0.5f, 0.5f},
                   {0, 0, 0}, {0, 0, 0}},
        CameraCase{"OrthoPortrait", Projection::Orthographic, 720, 1280, {}, {1, 2, -10}, {20, 10, 0}},
        CameraCase{"OrthoLandscape", Projection::Orthographic, 2400, 1080, {0, 0, 0.7f, 1}, {0, 0, -3},
                   {0, 180, 15}}),
    [](const ::testing::TestParamInfo<CameraCase>& i) { return std::string(i.param.name); });

TEST(CameraRay, HitsTheWorldPointsAlongTheSightLine) {
  screen::setSize(720, 1280);
  World world;
  GameObject* o = world.createObject("Cam");
  o->transform().setPosition({0, 1, -10});
  auto* cam = o->addComponent<Camera>();
  // The screen centre looks straight ahead: the ray passes (0, 1, 0) and (0, 1, 20).
  Ray ray = cam->screenPointToRay({360, 640});
  // Rays start on the near plane, not at the camera, so a point 10 units ahead is reached after 10
  // - nearClip.
  EXPECT_TRUE(approximately(ray.direction, {0, 0, 1}, 1e-5f));
  EXPECT_TRUE(approximately(ray.getPoint(10 - cam->nearClip), {0, 1, 0}, 1e-4f));
  // A pixel at the top edge of the screen sees fov/2 upwards.
  Ray top = cam->screenPointToRay({360, 1280});
  // The field of view is left at its default here, so the 30 degrees also hold that default to 60.
  EXPECT_NEAR(angleBetween(top.direction, Vec3(0, 0, 1)), 30.0f, 1e-3f);
  EXPECT_GT(top.direction.y, 0.0f);
  // Orthographic rays are parallel to forward and start where the pixel is.
  cam->projection = Projection::Orthographic;
  cam->orthographicSize = 5;
  // The top right pixel: with a half height of 5 the half width is 5 x 720 / 1280 = 2.8125, and y
  // is the camera's 1 plus 5.
  Ray ortho = cam->screenPointToRay({720, 1280});
  EXPECT_TRUE(approximately(ortho.direction, {0, 0, 1}, 1e-6f));
  EXPECT_TRUE(approximately(ortho.origin, {5.0f * 720 / 1280, 6, -10 + cam->nearClip}, 1e-4f));
}

// Zero and negative sizes both become 1, so a ratio of width to height never divides by zero.
TEST(CameraScreen, SizesBelowOnePixelAreRaised) {
  screen::setSize(0, -5);
  EXPECT_EQ(screen::width(), 1);
  EXPECT_EQ(screen::height(), 1);
  screen::setSize(720, 1280);
}

}  // namespace
}  // namespace engine
