// Meshes through the whole path (world -> scene builder -> GL -> pixels): lighting, the
// shadow and its strength, blending and order of transparent surfaces, batching.
#include "tests/render/render_fixture.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/scene_collector.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/light.h"
#include "engine/render/atmosphere.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/scene3d/particle_system.h"
#include "engine/scene3d/trail_renderer.h"
#include "engine/scene3d/screen.h"
#include "engine/render/clip_space.h"

#include <glm/gtc/matrix_transform.hpp>

namespace hvtest {
namespace {
using namespace engine;
using namespace engine::render;

// A square picture: the 50 degree field of view covers as much across as up. SetUp gives this size
// to the screen and render() gives it to the builder; the two must agree, or pixels predicted by
// screenOf would not belong to the picture drawn.
constexpr int kW = 320, kH = 320;

// Each test gets a fresh world, fills it through the helpers and calls render(), often several
// times with a change in between. The renderer's stats describe the latest render, so they have to
// be read before the next one.
class SceneRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    screen::setSize(kW, kH);
  }

  // The background is opaque black, so pixels that no surface covers have luminance 0 and the
  // brightness checks measure only what was drawn.
  Camera* addCamera(Vec3 position, Vec3 target) {
    GameObject* o = world_.createObject("Main Camera");
    o->tag = "MainCamera";
    o->transform().setPosition(position);
    // Aiming comes after placing, because the look direction runs from the object's current
    // position to the target.
    o->transform().lookAt(target);
    Camera* c = o->addComponent<Camera>();
    // At distance d the view reaches d * tan(25°) = 0.466 d to either side. A camera 6 units away
    // sees about 2.8 units each way, at about 57 pixels per unit.
    c->fieldOfView = 50;
    c->backgroundColor = Color(0, 0, 0, 1);
    return c;
  }
  // The direction is the way the light travels, not the way to the light. It may have any length
  // but zero, since it is normalised here. A strength of 0 gives a light without a shadow.
  DirectionalLight* addLight(Vec3 direction, float strength) {
    GameObject* o = world_.createObject("Sun");
    o->transform().setForward(glm::normalize(direction));
    DirectionalLight* l = o->addComponent<DirectionalLight>();
    l->shadowStrength = strength;
    return l;
  }
  // The renderer is returned so that a test can go on to change its layer, its shadow casting or
  // its object's rotation. A test that keeps its own pointer to the material can change the
  // surface between renders.
  MeshRenderer* addMesh(const char* name, MeshPtr mesh, MaterialPtr material, Vec3 position) {
    GameObject* o = world_.createObject(name);
    o->transform().setPosition(position);
    return o->addComponent<MeshRenderer>(std::move(mesh), std::move(material));
  }
  // The frame is rebuilt from the world on each call, so a change to a light or a material shows
  // in the next picture. The world is not stepped here: nothing moves or ages between two renders.
  Picture render() {
    builder_.build(world_, kW, kH, frame_);
    return draw(frame_);
  }
  // Screen pixel of a world point through the main camera.
  Vec2 screenOf(Camera* cam, Vec3 p) {
    // The depth is dropped, so a point behind the camera would go unnoticed. Callers pass points
    // in front of it.
    Vec3 s = cam->worldToScreenPoint(p);
    return {s.x, s.y};
  }

  World world_;
  SceneCollector builder_;
  RenderFrame frame_;
};

// The side is odd so that the point's own pixel is the middle one: (100.7, 50.2) with half 3 gives
// x 97, y 47 and 7 by 7 pixels. Nothing is clamped to the picture, so the point must lie at least
// half a square inside it.
PixelRect around(Vec2 p, int half) {
  return {static_cast<int>(p.x) - half, static_cast<int>(p.y) - half, 2 * half + 1, 2 * half + 1};
}

TEST_F(SceneRenderTest, SphereCastsShadowOnFloorThatFollowsStrength) {
  Camera* cam = addCamera({0, 7, -7}, {0, 0, 0});
  // The slant moves the shadow out from under the ball, to where the camera sees it on the floor.
  Vec3 lightDir = glm::normalize(Vec3(0.8f, -1.0f, -0.5f));
  DirectionalLight* light = addLight(lightDir, 0.5f);
  auto floorMat = std::make_shared<Material>(ShaderKind::Lit, Color(0.6f, 0.6f, 0.6f));
  addMesh("Floor", meshes::plane(14, 14), floorMat, {0, 0, 0});
  auto ballMat = std::make_shared<Material>(ShaderKind::Lit, Color(0.9f, 0.45f, 0.1f));
  const Vec3 ball{0, 1.2f, 0};
  addMesh("Ball", meshes::sphere(0.6f, 32, 20), ballMat, ball);

  // Where the ball's centre falls along the light onto the floor, and a lit spot off to the side.
  Vec3 shadowCentre = ball + lightDir * (-ball.y / lightDir.y);
  // The light drops 1.2 units to the floor while moving 0.96 in x and -0.6 in z, so the shadow's
  // centre is (0.96, 0, -0.6) and the lit spot (2.46, 0, -1.6). The slant stretches the shadow's
  // half length from 0.6 to about 0.83, well short of the 1.8 between the two spots.
  Vec3 litSpot = shadowCentre + Vec3(1.5f, 0, -1.0f);
  PixelRect shadowPx = around(screenOf(cam, shadowCentre), 4);
  PixelRect litPx = around(screenOf(cam, litSpot), 4);

  Picture on = render();
  keep(on, "shadow_on");
  float shadowLum = meanLuminance(on, shadowPx), litLum = meanLuminance(on, litPx);
  EXPECT_GT(litLum, 60.0f) << "the floor should be lit";
  // A band rather than one value: below 0.8 proves that the shadow is visible, above 0.3 that
  // strength 0.5 does not black the floor out.
  EXPECT_LT(shadowLum, litLum * 0.8f) << "shadow " << shadowLum << " vs lit floor " << litLum;
  EXPECT_GT(shadowLum, litLum * 0.3f) << "strength 0.5 leaves half the light";
  EXPECT_GE(renderer_->stats().shadowDrawCalls, 1);

  // Camera and objects stay as they are, so the same two pixel squares can be compared in the
  // second picture.
  light->shadowStrength = 0;
  Picture off = render();
  keep(off, "shadow_off");
  float shadowOff = meanLuminance(off, shadowPx), litOff = meanLuminance(off, litPx);
  EXPECT_NEAR(shadowOff, litOff, litOff * 0.06f) << "with strength 0 the shadow is gone";
  // With no strength the shadow pass is skipped altogether, not drawn and then ignored.
  EXPECT_EQ(renderer_->stats().shadowDrawCalls, 0);
  // This also guards the first picture: a floor that wrongly shadowed itself would have made the
  // lit spot darker there.
  EXPECT_NEAR(litOff, litLum, 2.0f) << "lit floor is the same either way";
}

// A pure box calculation, so it runs without the fixture and without a GL context.
TEST(ShadowReach, OnlyWhatLiesDownTheLightFromACasterCanBeShadowed) {
  // A metre cube standing one metre up; receivers as boxes, lights from above and slanted.
  const Vec3 cMin{-0.5f, 1, -0.5f}, cMax{0.5f, 2, 0.5f};
  // The slanted light moves one unit in x for each unit it falls, so x + y stays constant along a
  // ray. The caster covers 0.5 to 2.5 of that sum. The box down the light covers 2.5 to 3.5 and
  // just touches, which counts as reached; its counterpart covers -3 to -2 and is missed.
  const Vec3 down{0, -1, 0}, slanted = glm::normalize(Vec3(1, -1, 0));
  struct Case {
    const char* what;
    Vec3 light, rMin, rMax;
    // Slack in world units around the caster. The box beside it starts 0.02 from the caster's
    // side, so it is missed with margin 0 and reached with 0.05.
    float margin;
    bool reaches;
  };
  const Case cases[] = {
      {"the floor under it", down, {-5, -0.1f, -5}, {5, 0, 5}, 0, true},
      {"a wall far to the side", down, {8, 0, -5}, {9, 4, 5}, 0, false},
      {"a board above it, nearer the light", down, {-1, 3, -1}, {1, 3.2f, 1}, 0, false},
      {"a box touching its side", down, {0.5f, 0, -0.5f}, {1.5f, 1, 0.5f}, 0, true},
      {"a box a hair beside it, without slack", down, {0.52f, 0, -0.5f}, {1.5f, 1, 0.5f}, 0, false},
      {"the same box, inside the filter's slack", down, {0.52f, 0, -0.5f}, {1.5f, 1, 0.5f}, 0.05f, true},
      {"a slanted light throws it onto a box down the light", slanted, {2.5f, 0, -0.5f}, {3, 0.5f, 0.5f}, 0, true},
      {"the same box on the other side, up the light", slanted, {-3, 0, -0.5f}, {-2.5f, 0.5f, 0.5f}, 0, false},
      {"a box round the caster", down, {-3, 0, -3}, {3, 3, 3}, 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shadowCanReach(c.light, cMin, cMax, c.rMin, c.rMax, c.margin), c.reaches) << c.what;
}

// The stats show which surfaces skipped the shadow lookup, and a second picture without a shadow
// shows that skipping it changed nothing visible.
TEST_F(SceneRenderTest, SurfacesNoShadowCanReachAreDrawnWithoutTheLookupAndLookTheSame) {
  Camera* cam = addCamera({0, 7, -7}, {0, 0, 0});
  Vec3 lightDir = glm::normalize(Vec3(0.8f, -1.0f, -0.5f));
  DirectionalLight* light = addLight(lightDir, 0.5f);
  auto grey = std::make_shared<Material>(ShaderKind::Lit, Color(0.6f, 0.6f, 0.6f));
  // Floor and wall cast nothing, which leaves the ball as the one caster. The count below then
  // depends only on where the ball's shadow can go.
  addMesh("Floor", meshes::plane(14, 14), grey, {0, 0, 0})->castShadows = false;
  auto ballMat = std::make_shared<Material>(ShaderKind::Lit, Color(0.9f, 0.45f, 0.1f));
  const Vec3 ball{0, 1.2f, 0};
  addMesh("Ball", meshes::sphere(0.6f, 32, 20), ballMat, ball);
  // A low wall up the light from the ball, in view: its shadow cannot get there.
  const Vec3 wallAt{-4, 0.5f, 2};
  // Seen from the ball the wall lies at -x and +z, while the light travels towards +x and -z.
  addMesh("Wall", meshes::box({1.5f, 1, 0.3f}), grey, wallAt)->castShadows = false;

  Picture on = render();
  keep(on, "out_of_shadow_on");
  EXPECT_EQ(renderer_->stats().meshesOutOfShadow, 1) << "the wall, and not the floor under the ball";
  Vec3 shadowCentre = ball + lightDir * (-ball.y / lightDir.y);
  PixelRect shadowPx = around(screenOf(cam, shadowCentre), 4);
  // The wall is 0.3 deep, so -0.15 in z moves the point from its centre to the face turned towards
  // the camera.
  PixelRect wallPx = around(screenOf(cam, wallAt + Vec3(0, 0, -0.15f)), 3);
  const float shadowLum = meanLuminance(on, shadowPx), wallLum = meanLuminance(on, wallPx);

  light->shadowStrength = 0;
  Picture off = render();
  EXPECT_LT(shadowLum, meanLuminance(off, shadowPx) * 0.8f) << "the floor still takes the ball's shadow";
  EXPECT_GT(wallLum, 20.0f) << "the wall is on the screen";
  // The tolerance is next to nothing, unlike the floor's: the wall must come out the same whether
  // or not the frame has a shadow.
  EXPECT_NEAR(wallLum, meanLuminance(off, wallPx), 0.01f) << "the wall looks as it does without any shadow";
}

// The renderer lets the shader compiler go after a frame that linked programs; a surface
// variant first needed later is linked with the compiler brought back, and draws the same as
// in a renderer that linked it alongside the first.
TEST_F(SceneRenderTest, AVariantLinkedAfterTheCompilerWasLetGoDrawsLikeOneLinkedAtOnce) {
  addCamera({0, 0, -6}, {0, 0, 0});
  addLight({1, -0.5f, 0.3f}, 0);
  addMesh("Ball", meshes::sphere(1.0f, 32, 20), std::make_shared<Material>(ShaderKind::Lit, Color::white()),
          {-1.2f, 0, 0});
  render();  // links the lit variant; the frame's end lets the compiler go
  const Color orange(1.0f, 0.5f, 0.0f);
  // The ball spans x -2.2 to -0.2 and the card 0.6 to 1.8, so neither hides the other.
  addMesh("Card", meshes::quad(1.2f, 1.2f), std::make_shared<Material>(ShaderKind::Unlit, orange), {1.2f, 0, 0});
  Picture late = render();  // the unlit variant, linked now
  keep(late, "variant_after_release");
  // Green 0.5 comes out near 128, inside the window of 121 to 134. The card is about 68 pixels
  // wide, some 4700 in all, so the 2000 asked for below leaves ample room.
  auto isOrange = [](Rgba8 c) { return c.r > 240 && c.g > 120 && c.g < 135 && c.b < 10; };
  EXPECT_GT(countPixels(late, isOrange), 2000) << "the unlit card is drawn";

  std::string error;
  // The new renderer is complete before the assignment destroys the old one. It starts with no
  // linked programs, and the unchanged world gives it the same scene to draw.
  renderer_ = GlRenderer::create(error);
  ASSERT_TRUE(renderer_) << error;
  Picture once = render();  // both variants linked in this one frame
  // The sizes are asserted first because the loop reads both pictures within the bounds of one.
  ASSERT_EQ(once.width(), late.width());
  ASSERT_EQ(once.height(), late.height());
  int differ = 0;
  for (int y = 0; y < late.height(); ++y)
    for (int x = 0; x < late.width(); ++x) {
      // Compared without tolerance: both pictures come from the same scene on the same machine, so
      // a single differing pixel points to the variant or to the compiler's return.
      differ += !(pixelAt(late, x, y) == pixelAt(once, x, y));
    }
  EXPECT_EQ(differ, 0);
}

TEST_F(SceneRenderTest, LitSphereIsBrighterOnTheSideFacingTheLight) {
  Camera* cam = addCamera({0, 0, -6}, {0, 0, 0});
  addLight({1, 0, 0.3f}, 0);  // travelling right: the left side faces the light
  addMesh("Ball", meshes::sphere(1.2f, 32, 20), std::make_shared<Material>(ShaderKind::Lit, Color::white()), {0, 0, 0});
  Picture img = render();
  keep(img, "lit_sphere");
  // The two points mirror each other about the ball's centre, so only the light tells them apart.
  // The surface seen there meets the direction to the light at a cosine of about 0.81 on the left
  // and -0.36 on the right, where no direct light arrives.
  float left = meanLuminance(img, around(screenOf(cam, {-0.8f, 0, -0.5f}), 3));
  float right = meanLuminance(img, around(screenOf(cam, {0.8f, 0, -0.5f}), 3));
  EXPECT_GT(left, right + 60) << "left " << left << " right " << right;
  EXPECT_GT(right, 10.0f) << "the ambient keeps the dark side visible";
}


// A plane turned upside down, seen from above: drawn double-sided, its back face shows and is
// lit as a face towards the viewer; drawn one-sided, nothing of it shows. Opaque surfaces and
// blended ones take different ways there.
TEST_F(SceneRenderTest, DoubleSidedSurfacesLightTheirBackFacesAndOneSidedOnesHideThem) {
  // The camera is a hair off the vertical. Looking exactly along the up axis would leave its
  // sideways direction undefined.
  Camera* cam = addCamera({0, 6, -0.01f}, {0, 0, 0});
  cam->backgroundColor = Color(0, 0, 0, 1);
  DirectionalLight* light = addLight({0, -1, 0.05f}, 0);
  auto material = std::make_shared<Material>(ShaderKind::Lit, Color(0.8f, 0.8f, 0.8f));
  MeshRenderer* sheet = addMesh("Sheet", meshes::plane(4, 4), material, {0, 0, 0});
  // Half a turn about x points the plane's front at the ground and its back at the camera.
  sheet->gameObject().transform().setEulerAngles({180, 0, 0});
  const PixelRect middle = around(screenOf(cam, {0, 0, 0}), 6);

  // Both kinds go through the one material that the sheet already holds, so changing its fields is
  // enough to change the next picture.
  for (ShaderKind kind : {ShaderKind::Lit, ShaderKind::Transparent}) {
    SCOPED_TRACE(kind == ShaderKind::Lit ? "opaque" : "blended");
    material->shader = kind;
    material->doubleSided = true;
    // The small z part keeps the light's forward direction off the vertical too, for both the
    // downward and the upward light.
    light->gameObject().transform().setForward(glm::normalize(Vec3(0, -1, 0.05f)));
    const float fromAbove = meanLuminance(render(), middle);
    light->gameObject().transform().setForward(glm::normalize(Vec3(0, 1, 0.05f)));
    const float fromBelow = meanLuminance(render(), middle);
    // If the back face kept the front's normal, the two results would change places: dark with the
    // light above, bright with it below.
    EXPECT_GT(fromAbove, fromBelow + 60) << "the light on the side in view lights the back face";
    EXPECT_GT(fromBelow, 10.0f) << "the ambient still shows the back face";

    material->doubleSided = false;
    // Nothing but the black background is left in the middle once the back face is dropped.
    EXPECT_LT(meanLuminance(render(), middle), 1.0f) << "a one-sided surface hides its back";
  }
}
TEST_F(SceneRenderTest, TransparentQuadsBlendBackToFront) {
  Camera* cam = addCamera({0, 0, -5}, {0, 0, 0});
  cam->backgroundColor = Color(0, 0, 0, 1);
  auto red = std::make_shared<Material>(ShaderKind::Unlit, Color(1, 0, 0, 1));
  // The opaque backing lies behind both blended quads. At distance 7 it covers 3 of the 3.26 units
  // in view to either side, enough for all three sample points.
  addMesh("Back", meshes::quad(6, 6), red, {0, 0, 2});
  // Listed near first: the renderer must still draw the far one first.
  auto green = std::make_shared<Material>(ShaderKind::UnlitTransparent, Color(0, 1, 0, 0.5f));
  auto blue = std::make_shared<Material>(ShaderKind::UnlitTransparent, Color(0, 0, 1, 0.5f));
  addMesh("Near", meshes::quad(2, 2), green, {0.5f, 0, 0});
  // Distance 6 from the camera against 5 for the near quad. In x they overlap between -0.5 and
  // 0.5, and the sample near the middle sees both.
  addMesh("Far", meshes::quad(2, 2), blue, {-0.5f, 0, 1});

  Picture img = render();
  keep(img, "transparent");
  glm::vec3 onlyRed = meanColor(img, around(screenOf(cam, {2.2f, 1.8f, 2}), 3));
  glm::vec3 overlap = meanColor(img, around(screenOf(cam, {0.1f, 0, 0}), 3));
  glm::vec3 blueOnly = meanColor(img, around(screenOf(cam, {-1.2f, 0, 1}), 3));
  EXPECT_NEAR(onlyRed.x, 255, 2);
  EXPECT_NEAR(blueOnly.x, 128, 6) << "half the red shows through";
  EXPECT_NEAR(blueOnly.z, 128, 6);
  // Far blue over red, then near green over that: green 0.5, blue 0.25, red 0.25.
  EXPECT_NEAR(overlap.y, 128, 6);
  // Drawn in the wrong order, green and blue would trade places, 64 and 128. Red is 64 either way
  // (255 * 0.5 * 0.5), so it proves the blending but not the order.
  EXPECT_NEAR(overlap.z, 64, 6);
  EXPECT_NEAR(overlap.x, 64, 6);
}

TEST_F(SceneRenderTest, EqualMeshesDrawAsOneInstancedCall) {
  addCamera({0, 0, -10}, {0, 0, 0});
  auto mesh = meshes::sphere(0.1f, 12, 8);
  auto mat = std::make_shared<Material>(ShaderKind::UnlitTransparent, Color(1, 1, 1, 0.8f));
  // The centres run from x = -3 to 2.8, inside the 4.66 units in view at distance 10, so no dot is
  // lost to culling.
  for (int i = 0; i < 30; ++i) {
    MeshRenderer* r = addMesh("Dot", mesh, mat, {-3.0f + 0.2f * static_cast<float>(i), 0, 0});
    // Each dot fades on its own (an instance per renderer) yet still batches.
    r->material().color.a = 0.3f + 0.02f * static_cast<float>(i);
  }
  Picture img = render();
  const FrameStats& st = renderer_->stats();
  // Meshes and triangles are counted per instance, draw calls per GL call. There is no light in
  // the scene, so no shadow pass adds to them.
  EXPECT_EQ(st.meshesDrawn, 30);
  EXPECT_EQ(st.drawCalls, 1) << "one instanced draw for thirty dots";
  EXPECT_EQ(st.triangles, 30 * static_cast<int64_t>(mesh->triangleCount()));
  // The faintest dot has alpha 0.3, which over black gives about 76, still above the limit of 60.
  EXPECT_GT(countPixels(img, [](Rgba8 c) { return c.r > 60; }), 100);
}

TEST_F(SceneRenderTest, OffscreenMeshesAreCulledAndLayersRespected) {
  Camera* cam = addCamera({0, 0, -5}, {0, 0, 0});
  auto mat = std::make_shared<Material>(ShaderKind::Unlit, Color::white());
  addMesh("Visible", meshes::box({1, 1, 1}), mat, {0, 0, 0});
  addMesh("Behind", meshes::box({1, 1, 1}), mat, {0, 0, -10});
  MeshRenderer* hidden = addMesh("OtherLayer", meshes::box({1, 1, 1}), mat, {1.5f, 0, 0});
  hidden->gameObject().layer = 5;
  // One bit per layer: every bit is set but that of layer 5.
  cam->cullingMask = ~(1u << 5);
  Picture img = render();
  EXPECT_EQ(renderer_->stats().meshesDrawn, 1);
  // The mesh on the masked layer is in neither count: of three meshes one is drawn, one is culled
  // for lying behind the camera, and one is passed over.
  EXPECT_EQ(renderer_->stats().meshesCulled, 1);
  EXPECT_GT(meanLuminance(img, around(screenOf(cam, {0, 0, -0.5f}), 3)), 250);
  EXPECT_LT(meanLuminance(img, around(screenOf(cam, {1.5f, 0, -0.5f}), 3)), 5);
}

TEST_F(SceneRenderTest, CameraProjectionMatchesTheRenderedPicture) {
  // The renderer and the camera's screen maths agree on where a point lands: a small
  // unlit cube at known world points appears at the pixels the camera predicts.
  Camera* cam = addCamera({1, 2, -6}, {0, 0.5f, 0});
  auto mat = std::make_shared<Material>(ShaderKind::Unlit, Color(0, 1, 0, 1));
  // The points differ in depth, side and height, so a flipped axis or a wrong perspective cannot
  // fit all three.
  const Vec3 points[] = {{-1.5f, 0, 0}, {1.5f, 1.5f, 1}, {0, -1, -1}};
  for (const Vec3& p : points) addMesh("Marker", meshes::box({0.25f, 0.25f, 0.25f}), mat, p);
  Picture img = render();
  for (const Vec3& p : points) {
    Vec2 s = screenOf(cam, p);
    // A marker is roughly 13 pixels wide, so a prediction off by much more than 6 pixels misses
    // it.
    Rgba8 c = pixelAt(img, static_cast<int>(s.x), static_cast<int>(s.y));
    EXPECT_GT(c.g, 200) << "marker at " << p.x << "," << p.y << "," << p.z << " not at pixel " << s.x << "," << s.y;
  }
  EXPECT_EQ(countPixels(img, [](Rgba8 c) { return c.g > 200; }) > 0, true);
}

TEST_F(SceneRenderTest, ParticlesAndTrailsDrawWhereTheyAre) {
  Camera* cam = addCamera({0, 0, -6}, {0, 0, 0});
  GameObject* fx = world_.createObject("Burst");
  fx->transform().setPosition({-1.5f, 1, 0});
  ParticleSystem* ps = fx->addComponent<ParticleSystem>(64);
  ps->playOnEnable = false;
  // With no speed the twenty particles stay stacked on the emitter, and their additive colours
  // pile up to a bright spot.
  ps->startSpeed = 0;
  ps->startSize = 0.4f;
  ps->startLifetime = 10;
  ps->startColor = Color(1, 0.5f, 0.1f, 1);
  ps->blend = BlendMode::Additive;
  ps->emit(20);
  ASSERT_EQ(ps->aliveCount(), 20);

  GameObject* ball = world_.createObject("Ball");
  TrailRenderer* trail = ball->addComponent<TrailRenderer>(64);
  // Equal widths make the ribbon symmetric about its path, so the middle of its bounds can be
  // compared with the height the ball travelled at.
  trail->startWidth = trail->endWidth = 0.3f;
  // Longer than the 0.2 seconds sampled below, so no part of the trail has expired when the
  // picture is taken.
  trail->time = 100;
  trail->minVertexDistance = 0.01f;
  trail->colorGradient = Gradient::constant(Color(0.2f, 0.6f, 1, 1));
  // The samples are taken by hand, with their own times, as the world is not stepped. Steps of 0.1
  // exceed the minimum vertex distance of 0.01, so none is too short to count.
  for (int i = 0; i <= 20; ++i) {
    ball->transform().setPosition({-1.0f + 0.1f * static_cast<float>(i), -1, 0});
    trail->sample(0.01 * i);
  }
  Picture img = render();
  keep(img, "particles_trail");
  const FrameStats& st = renderer_->stats();
  EXPECT_EQ(frame_.particles.size(), 1u);
  EXPECT_EQ(frame_.trails.size(), 1u);
  EXPECT_GE(st.drawCalls, 2);
  // Additive orange where the burst sits; nothing of it far away.
  EXPECT_GT(meanColor(img, around(screenOf(cam, {-1.5f, 1, 0}), 2)).x, 200);
  EXPECT_LT(meanColor(img, around(screenOf(cam, {1.5f, 1, 0}), 2)).x, 5);
  // The ribbon runs the whole way the ball went, and no further.
  auto blue = [](Rgba8 c) { return c.b > 120 && c.r < 120; };
  // The burst cannot widen these bounds: it adds at least as much red as blue, so where its blue
  // passes 120 its red does too.
  PixelRect ribbon = boundsOf(img, blue);
  Vec2 a = screenOf(cam, {-1, -1, 0}), b = screenOf(cam, {1, -1, 0});
  EXPECT_NEAR(ribbon.x, a.x, 4);
  EXPECT_NEAR(ribbon.x + ribbon.w, b.x, 4);
  EXPECT_NEAR(ribbon.y + ribbon.h / 2.0f, a.y, 3);
}

TEST_F(SceneRenderTest, CutoutDiscardsTransparentTexels) {
  Camera* cam = addCamera({0, 0, -4}, {0, 0, 0});
  auto mat = std::make_shared<Material>(ShaderKind::Cutout, Color::white());
  // Both squares are white and differ in alpha alone, so a dark pixel in the result can only come
  // from a discarded texel.
  mat->mainTexture = textures::checker(8, 2, Color(1, 1, 1, 1), Color(1, 1, 1, 0));
  // Nearest filtering keeps alpha at exactly 0 or 1. Blending between texels would give values
  // around the cutoff and soften the edges of the squares.
  mat->mainTexture->filter = TextureFilter::Nearest;
  mat->setFloat("_Cutoff", 0.5f);
  addLight({0, 0, 1}, 0);
  addMesh("Fence", meshes::quad(2, 2), mat, {0, 0, 0});
  Picture img = render();
  keep(img, "cutout");
  // The quad is about 171 pixels wide at distance 4, so this square of 121 lies wholly inside it
  // and no background is counted as cut away.
  PixelRect quad = around(screenOf(cam, {0, 0, 0}), 60);
  int lit = countPixels(img, quad, [](Rgba8 c) { return luminance(c) > 40; });
  int all = quad.w * quad.h;
  EXPECT_NEAR(static_cast<float>(lit) / static_cast<float>(all), 0.5f, 0.05f) << "half the checker is cut away";
}

TEST_F(SceneRenderTest, BackdropFillsTheSkyAndFogTakesTheDistance) {
  Camera* cam = addCamera({0, 1, -5}, {0, 1, 0});
  cam->clearFlags = ClearFlags::Skybox;
  // Magenta stands out from the backdrop's colours and would show if the sky were merely cleared.
  cam->backgroundColor = Color(1, 0, 1, 1);
  Atmosphere* air = world_.createObject("Air")->addComponent<Atmosphere>();
  air->environment.backdropDetail = 0;
  air->environment.backdropTop = {0, 0, 1};
  air->environment.backdropHorizon = {0, 1, 0};
  air->environment.backdropBottom = {1, 0, 0};
  air->environment.fog = true;
  air->environment.fogColor = {1, 1, 1};
  air->environment.fogStart = 5;
  air->environment.fogEnd = 30;
  // Black and unlit: whatever brightness a box shows comes from the fog.
  auto mat = std::make_shared<Material>(ShaderKind::Unlit, Color(0, 0, 0, 1));
  addMesh("Near", meshes::box({0.5f, 0.5f, 0.5f}), mat, {-1, 1, -1});
  // Its front face is 62 units ahead, past the fog's end at 30. The near box's face is 3.75 ahead,
  // short of the start at 5.
  addMesh("Far", meshes::box({6, 6, 6}), mat, {12, 1, 60});
  Picture img = render();
  keep(img, "backdrop_fog");
  // Rows count from the bottom of the picture, so kH - 6 is near the top edge and 2 near the
  // bottom.
  glm::vec3 top = meanColor(img, {150, kH - 6, 20, 4});
  glm::vec3 bottom = meanColor(img, {150, 2, 20, 4});
  EXPECT_GT(top.z, top.x + 40) << "bluer towards the top";
  EXPECT_GT(bottom.x, bottom.z + 40) << "redder below the horizon";
  EXPECT_LT(std::min(top.x, top.z), 250) << "not the magenta clear colour";
  float nearLum = meanLuminance(img, around(screenOf(cam, {-1, 1, -1.25f}), 2));
  float farLum = meanLuminance(img, around(screenOf(cam, {12, 1, 57}), 2));
  EXPECT_LT(nearLum, 5) << "no fog up close";
  EXPECT_GT(farLum, 240) << "the far box is lost in the fog";
}

// One frame with everything in it: a lit mesh with a shadow, a transparent one, particles,
// a rounded panel and text.
RenderFrame everythingFrame() {
  RenderFrame f;
  f.width = f.height = 200;
  View v;
  // lookAtLH gives the transform from world to camera; the view wants the opposite one, hence the
  // inverse.
  v.cameraToWorld = glm::inverse(glm::lookAtLH(Vec3(0, 3, -4), Vec3(0, 0, 0), Vec3(0, 1, 0)));
  v.clear = ClearMode::Backdrop;
  f.views.push_back(v);
  f.light.present = true;
  f.light.direction = glm::normalize(Vec3(0.4f, -1, 0.3f));
  MeshDraw floor;
  floor.mesh = meshes::plane(6, 6);
  floor.surface.color = {0.7f, 0.7f, 0.7f, 1};
  f.meshes.push_back(floor);
  MeshDraw ball;
  ball.mesh = meshes::sphere(0.5f);
  ball.model = glm::translate(Mat4(1), Vec3(0, 1, 0));
  f.meshes.push_back(ball);
  // A copy shares the ball's mesh and replaces only surface and placement.
  MeshDraw glass = ball;
  glass.surface.blend = Blend::Alpha;
  glass.surface.color = {0.2f, 0.4f, 1, 0.5f};
  glass.model = glm::translate(Mat4(1), Vec3(1.2f, 0.5f, 0));
  f.meshes.push_back(glass);
  f.billboards.push_back({{-1, 1, 0}, {0.5f, 0.5f}, 0, {1, 0.6f, 0.2f, 1}});
  f.particles.push_back({Blend::Additive, nullptr, 0, 1, 1});
  f.addCanvas(glScreenPixels(200, 200));
  UiQuad& q = f.addQuad(0.9f);
  q.origin = {10, 150};
  q.axisX = {180, 0};
  q.axisY = {0, 40};
  q.cornerRadius = 12;
  q.borderWidth = 2;
  // Text and panel take the same rectangle, 180 by 40 from (10, 150). The black letters on the
  // light panel are what the final pixel counts look for.
  UiText& t = f.addText();
  t.text = "Both <b>APIs</b>";
  t.origin = {10, 150};
  t.axisX = {180, 0};
  t.axisY = {0, 40};
  t.settings.color = {0, 0, 0, 1};
  t.settings.fontSize = 22;
  t.settings.alignH = TextAlignH::Center;
  t.settings.alignV = TextAlignV::Middle;
  return f;
}

// One frame description is drawn in two kinds of context, one after the other, and the pictures
// are compared on average. A few pixels may round differently along edges.
TEST(GlApiTest, DesktopCoreAndEsDrawTheSameFrame) {
  Picture pictures[2];
  const OffscreenContext::Api apis[2] = {OffscreenContext::Api::Es3, OffscreenContext::Api::DesktopCore};
  RenderFrame frame = everythingFrame();
  for (int i = 0; i < 2; ++i) {
    std::string error;
    auto ctx = OffscreenContext::create(error, apis[i]);
    ASSERT_NE(ctx, nullptr) << error;
    EXPECT_EQ(ctx->isEs(), i == 0);
    auto r = GlRenderer::create(error);
    ASSERT_NE(r, nullptr) << error;
    EXPECT_EQ(r->isEs(), i == 0) << r->versionString();
    {
      // The inner scope releases the framebuffer, and reset() the renderer, while the context that
      // owns their GL objects still exists.
      Framebuffer fb;
      ASSERT_TRUE(fb.resize(frame.width, frame.height));
      r->render(frame, fb.target());
      ASSERT_TRUE(r->capture(pictures[i], &error)) << error;
    }
    r.reset();
  }
  double diff = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      Rgba8 a = pictures[0].at(x, y), b = pictures[1].at(x, y);
      // The bytes are promoted to int before subtracting, so a negative difference does not wrap.
      diff += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
  EXPECT_LT(diff / (200.0 * 200 * 3), 1.0) << "mean channel difference between GLSL ES 3.00 and GLSL 3.30";
  // Not two equal blanks: the panel is there, and the text on it.
  EXPECT_GT(countPixels(pictures[1], {10, 150, 180, 40}, [](Rgba8 c) { return luminance(c) > 200; }), 3000);
  EXPECT_GT(countPixels(pictures[1], {10, 150, 180, 40}, [](Rgba8 c) { return luminance(c) < 60; }), 100);
  std::string error;
  // Written for a person to look at; the test does not depend on its success.
  pictures[1].writePng(std::string(HV_TEST_OUTPUT_DIR) + "/both_apis.png", &error);
}

// A plain test without the fixture, because it needs a thread on which no context is current.
TEST(GlRendererTest, RefusesToStartWithoutAContext) {
  std::string error;
  EXPECT_EQ(GlRenderer::create(error), nullptr);
  EXPECT_NE(error.find("no current GL context"), std::string::npos) << error;
}

}  // namespace
}  // namespace hvtest
