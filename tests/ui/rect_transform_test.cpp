/*
 * Checks how a UI rectangle is resolved from anchors, pivot, size delta and position, and how the
 * canvas scale maps a reference resolution to the real screen. The tests build elements through
 * the UiWorld fixture, change a spec, a transform or the screen size, then read the geometry back
 * and compare it with numbers worked out by hand. Screen y grows upwards, so anchor (1, 1) is the
 * top-right corner.
 */
#include "tests/ui/ui_fixture.h"

#include <cmath>

namespace uitest {
namespace {

// Compares with a tolerance because the layout goes through float arithmetic. A failure is
// reported at the lines in here, not at the caller, so the label and any SCOPED_TRACE are what
// identify the check.
void expectNear(Vec2 a, Vec2 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

// A parent and child spec with the result worked out by hand; the child's expected position is
// given by its lower-left corner.
struct LayoutCase {
  const char* name;
  RectSpec parent;
  RectSpec child;
  Vec2 size;         // resolved child size
  Vec2 screenMin;    // child's screen rect (720 x 1280 screen, scale 1)
};

// Parent: a 400 x 200 panel centred on the screen, so its rect spans (160, 540) .. (560, 740).
const RectSpec kPanel{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {0, 0, 0}};

const LayoutCase kLayouts[] = {
    {"centred, fixed size", kPanel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0, 0}}, {100, 50}, {310, 615}},
    {"offset from centre", kPanel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {20, -10, 0}}, {100, 50}, {330, 605}},
    {"bottom-left anchor, bottom-left pivot", kPanel, {{0, 0}, {0, 0}, {0, 0}, {40, 30}, {5, 6, 0}}, {40, 30}, {165, 546}},
    {"top-right anchor, top-right pivot", kPanel, {{1, 1}, {1, 1}, {1, 1}, {40, 30}, {0, 0, 0}}, {40, 30}, {520, 710}},
    {"stretched, inset by size delta", kPanel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0, 0}}, {380, 190}, {170, 545}},
    {"stretched horizontally along the top", kPanel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 40}, {0, 0, 0}}, {400, 40}, {160, 700}},
    {"anchors spread, pivot off centre", kPanel, {{0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0}, {0, 20}, {0, 0, 0}}, {200, 20}, {260, 640}},
    {"parent pivot at its corner", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}, {0, 0, 0}},
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0, 0}}, {100, 50}, {510, 715}},
};

TEST_F(UiWorld, RectResolutionFollowsAnchorsPivotsAndSizeDelta) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    RectTransform* parent = element("Panel", nullptr, c.parent);
    RectTransform* child = element("Child", &parent->gameObject(), c.child);
    expectNear(child->size(), c.size, "size");
    UiRect r = child->screenBounds();
    expectNear(r.min, c.screenMin, "screen min");
    expectNear(r.size, c.size, "screen size");
    // At scale 1 canvas space is screen space moved to the screen's centre.
    UiRect inCanvas = child->canvasBounds();
    // Canvas space has its origin at the screen's centre: the first case starts at (310, 615) on
    // screen and at (-50, -25) in the canvas.
    expectNear(inCanvas.min, c.screenMin - Vec2(360, 640), "canvas min");
    // The Transform mirrors the layout: its world position is the pivot in screen pixels.
    Vec2 pivotOnScreen = r.min + r.size * child->pivot();
    Vec3 pos = child->position();
    expectNear({pos.x, pos.y}, pivotOnScreen, "transform position");
    // The cases share the fixture's one world, so this panel is destroyed and a step run before
    // the next case adds its own.
    world.destroy(&parent->gameObject());
    world.step(0.02f);
  }
}

TEST_F(UiWorld, AnchoredPositionIsKeptWhenTheParentResizes) {
  RectTransform* parent = element("Panel", nullptr, kPanel);
  RectTransform* child = element("Corner", &parent->gameObject(), {{1, 1}, {1, 1}, {1, 1}, {40, 30}, {-5, -5, 0}});
  parent->setSizeDelta({600, 300});
  // The position is an offset from the anchor, so a parent resize must leave the stored value
  // exactly as it was and move only the resolved rect.
  EXPECT_EQ(child->anchoredPosition(), Vec2(-5, -5));
  UiRect r = child->screenBounds();
  // The parent now spans (60, 490) .. (660, 790); the corner element hugs its top right.
  expectNear(r.max(), {655, 785}, "corner follows");
  // Setting a local position is the same as setting the matching anchored position.
  child->setLocalPosition({0, 0, 3});
  // A local position is measured from the parent's pivot, here its centre, while the anchored one
  // is measured from the top-right anchor at (300, 150). Local (0, 0) is therefore anchored (-300,
  // -150), and z carries over unchanged.
  EXPECT_NEAR(child->anchoredPosition().x, -300, 1e-3f);
  EXPECT_NEAR(child->anchoredPosition().y, -150, 1e-3f);
  EXPECT_EQ(child->anchoredPosition3D().z, 3);
}

TEST_F(UiWorld, RotationAndScaleShapeTheScreenCorners) {
  RectTransform* e = element("Card", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0, 0}});
  e->setLocalEulerAngles({0, 0, 90});
  auto c = e->screenCorners();
  // A quarter turn about z: the bottom-left corner (-50, -25) goes to (25, -50) around the centre.
  expectNear(c[0], {360 + 25, 640 - 50}, "rotated corner");
  // The turned card is 50 wide and 100 tall, spanning (335, 590) to (385, 690). This point lies
  // outside the unrotated rect and the next one inside it, so a hit test that ignored rotation
  // would fail both checks.
  EXPECT_TRUE(e->containsScreenPoint({360 + 20, 640 + 45}));
  EXPECT_FALSE(e->containsScreenPoint({360 + 45, 640 + 20}));
  // The rotation is cleared first; with the quarter turn still in place the bounds would come out
  // as 25 by 200.
  e->setLocalEulerAngles({0, 0, 0});
  e->setLocalScale({2, 0.5f, 1});
  UiRect r = e->screenBounds();
  expectNear(r.size, {200, 25}, "scaled size");
  e->setLocalScale({0, 1, 1});
  EXPECT_FALSE(e->containsScreenPoint({360, 640})) << "a rect scaled to nothing cannot be hit";
}

// A match of 0 scales by width and 1 by height; the factor is the number of screen pixels per
// canvas unit.
struct ScalerCase {
  Vec2 screen;
  float match;
  float factor;
};

TEST_F(UiWorld, CanvasScalerMapsTheReferenceResolution) {
  // Values of match in between blend the two ratios on a logarithmic scale. At 1280 x 720 they are
  // 1.778 and 0.5625, whose geometric mean is 1.0; a plain average would give about 1.17. Where
  // both ratios agree, as at 360 x 640, match makes no difference.
  const ScalerCase cases[] = {
      {{720, 1280}, 0.0f, 1.0f},      {{720, 1280}, 1.0f, 1.0f},       {{1440, 2560}, 0.5f, 2.0f},
      {{360, 640}, 0.3f, 0.5f},       {{1280, 720}, 0.0f, 1280.0f / 720.0f}, {{1280, 720}, 1.0f, 720.0f / 1280.0f},
      {{1280, 720}, 0.5f, 1.0f},      {{1080, 1280}, 0.0f, 1.5f},      {{1080, 1280}, 1.0f, 1.0f},
  };
  for (const ScalerCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    world.input().setScreenSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4f);
    // Dividing by the factor keeps the matched side at its reference length: 1280 x 720 matched by
    // width gives a canvas of 720 x 405.
    expectNear(canvas->canvasSize(), c.screen / c.factor, "canvas size");
  }
}

TEST_F(UiWorld, AFullScreenElementCoversTheScreenAfterAResize) {
  RectTransform* bg = element("Background", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0, 0}});
  RectTransform* badge = element("Badge", nullptr, {{1, 1}, {1, 1}, {1, 1}, {100, 100}, {0, 0, 0}});
  world.input().setScreenSize(1280, 720);
  world.step(0.02f);
  UiRect r = bg->screenBounds();
  expectNear(r.min, {0, 0}, "background min");
  expectNear(r.size, {1280, 720}, "background size");
  // Badge size in pixels depends on the canvas scale, but with anchor and pivot both at (1, 1) its
  // top-right corner stays on the screen's corner.
  expectNear(badge->screenBounds().max(), {1280, 720}, "badge in the top-right corner");
  Vec3 p = badge->position();  // the transform follows the screen change too
  expectNear({p.x, p.y}, {1280, 720}, "badge transform");
}

}  // namespace
}  // namespace uitest
