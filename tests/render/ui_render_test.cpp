// The UI through the whole path (canvas model -> UI collector -> GL -> pixels): panels and
// text land in their rectangles, fills cover their share, groups dim, shapes stay inside.
#include "tests/render/render_fixture.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/clip_space.h"
#include "engine/render/icons.h"
#include "engine/render/world_frame.h"
#include "engine/scene3d/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <cmath>

namespace hvtest {
namespace {
using namespace engine;
using render::RenderFrame;
using render::Rgba8;

constexpr int kW = 400, kH = 400;

// Holds a world with one root canvas and draws it offscreen for pixel checks. Tests add elements
// through element() and image(), change components directly, and call render() for each picture
// they want to examine.
class UiRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The screen module and the world's input each keep a size, so both are set to match the frame
    // that render() builds.
    screen::setSize(kW, kH);
    world_.input().setScreenSize(kW, kH);
    GameObject* root = world_.createObject("Canvas");
    root->addComponent<RectTransform>();
    canvas_ = root->addComponent<Canvas>();
    // One canvas unit is one pixel, the origin at the screen centre.
    canvas_->scaleMode = ScaleMode::ConstantPixelSize;
    // Runs after the scale mode is set, so that the layout is computed with one unit per pixel.
    canvas_->relayout();
    root_ = root;
  }

  // An element centred at `centre` (pixels from the bottom left of the screen).
  GameObject* element(const char* name, GameObject* parent, Vec2 centre, Vec2 size) {
    GameObject* o = world_.createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    // The root is not in centres_, so it stands for the screen centre, (200, 200). Any other
    // parent must have been made by element(): the map lookup would otherwise insert a default
    // entry and misplace the child.
    Vec2 parentCentre = parent == root_ ? Vec2(kW / 2.0f, kH / 2.0f) : centres_[parent];
    rt->setSizeDelta(size);
    // Converts the screen position to an offset from the parent's centre. A label at (200, 230) in
    // a panel at (200, 220) gets (0, 10). This relies on the default anchors and pivot being
    // centred, as nothing here sets them.
    rt->setAnchoredPosition(centre - parentCentre);
    centres_[o] = centre;
    return o;
  }
  Image* image(GameObject* o, Color c) {
    Image* img = o->addComponent<Image>();
    img->color = c;
    return img;
  }
  render::Picture render() {
    // The frame is rebuilt from the world on each call, so component changes made since the last
    // picture show up in the next.
    builder_.build(world_, kW, kH, frame_);
    return draw(frame_);
  }

  World world_;
  GameObject* root_ = nullptr;
  Canvas* canvas_ = nullptr;
  std::map<GameObject*, Vec2> centres_;
  render::WorldFrameBuilder builder_;
  RenderFrame frame_;
};

// Near-black counts as background, with a little room above zero. An element must have at least
// one channel at 8 or more to be seen by the checks that use this.
bool isBackground(Rgba8 c) { return c.r < 8 && c.g < 8 && c.b < 8; }

TEST_F(UiRenderTest, PanelWithTextCoversItsRectAndTextStaysInside) {
  GameObject* panel = element("Panel", root_, {200, 220}, {300, 160});
  Image* bg = image(panel, Color(1, 1, 1, 1));
  bg->shape = ImageShape::RoundedRect;
  bg->cornerRadius = 12;
  GameObject* label = element("Label", panel, {200, 230}, {260, 60});
  Text* text = label->addComponent<Text>();
  text->setText("Hoopvane 42");
  text->setFontSize(32);
  text->color = Color(0, 0, 0.6f, 1);
  text->alignment = TextAnchor::MiddleCenter;

  render::Picture img = render();
  keep(img, "ui_panel_text");
  // The panel spans x 50..350, y 140..300.
  PixelRect drawn = boundsOf(img, [](Rgba8 c) { return !isBackground(c); });
  EXPECT_NEAR(drawn.x, 50, 1);
  EXPECT_NEAR(drawn.y, 140, 1);
  EXPECT_NEAR(drawn.w, 300, 2);
  EXPECT_NEAR(drawn.h, 160, 2);
  // A rounded corner loses (1 - pi/4) of its 12 by 12 square. Over four corners that is about 124
  // of 48000 pixels, or 0.26 per cent.
  int covered = countPixels(img, {50, 140, 300, 160}, [](Rgba8 c) { return !isBackground(c); });
  EXPECT_GT(covered, 300 * 160 * 0.99) << "rounded corners cost well under one per cent";

  // The text: dark blue pixels, all inside the label's rect (x 70..330, y 200..260).
  // Blue, unlike the white panel and the grey of its anti-aliased edge.
  auto isInk = [](Rgba8 c) { return c.b > c.r + 40; };
  PixelRect ink = boundsOf(img, isInk);
  ASSERT_GT(ink.w, 0) << "no text drawn";
  int inkPixels = countPixels(img, isInk);
  EXPECT_GT(inkPixels, 400);
  EXPECT_GE(ink.x, 70);
  EXPECT_GE(ink.y, 200);
  EXPECT_LE(ink.x + ink.w, 330);
  EXPECT_LE(ink.y + ink.h, 260);
  EXPECT_NEAR(ink.x + ink.w / 2.0, 200, 3) << "centred horizontally";
  EXPECT_NEAR(ink.y + ink.h / 2.0, 230, 6) << "centred vertically";
  // The region is the label's height but ten pixels wider on each side. An equal count means that
  // no ink lies outside it.
  EXPECT_EQ(countPixels(img, {200 - 140, 200, 280, 60}, isInk), inkPixels);
}

TEST_F(UiRenderTest, FillsCoverTheirShareOfTheImage) {
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Vec2 centroidSide;  // expected direction of the covered part from the image centre (0: either)
  };
  // Directions are as seen on screen with y up. Clockwise from the bottom sweeps left first, so a
  // quarter fills the lower left; the other way fills the lower right. Half a turn clockwise from
  // the top covers the right side. The 0.75 case has no direction, so just its share is checked.
  const Case cases[] = {
      {FillMethod::Radial360, kRadialBottom, true, 0.25f, {-1, -1}},
      {FillMethod::Radial360, kRadialBottom, false, 0.25f, {1, -1}},
      {FillMethod::Radial360, kRadialTop, true, 0.5f, {1, 0}},
      {FillMethod::Radial360, kRadialRight, true, 0.75f, {0, 0}},
      {FillMethod::Horizontal, kFillOriginLeft, true, 0.3f, {-1, 0}},
      {FillMethod::Horizontal, kFillOriginRight, true, 0.3f, {1, 0}},
      {FillMethod::Vertical, kFillOriginBottom, true, 0.6f, {0, -1}},
      {FillMethod::Vertical, kFillOriginTop, true, 0.1f, {0, 1}},
  };
  // Spans 100..300 on both axes, the range the pixel loop below walks.
  GameObject* o = element("Fill", root_, {200, 200}, {200, 200});
  Image* img = image(o, Color(1, 1, 0, 1));
  for (const Case& c : cases) {
    // One image is reused for every case, so each case sets all four fill properties and inherits
    // nothing from the one before.
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->setFillAmount(c.amount);
    render::Picture pic = render();
    int covered = 0;
    double sx = 0, sy = 0;
    for (int y = 100; y < 300; ++y)
      for (int x = 100; x < 300; ++x)
        if (pixelAt(pic, x, y).r > 128) {
          ++covered;
          // Measures from pixel centres, hence the half, relative to the image centre at 200.
          sx += x + 0.5 - 200;
          sy += y + 0.5 - 200;
        }
    SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin
                                    << " clockwise " << c.clockwise << " amount " << c.amount);
    // 200 x 200 is 40000 pixels, so the tolerance of 0.015 allows 600 pixels for edges.
    EXPECT_NEAR(covered / 40000.0, c.amount, 0.015);
    EXPECT_EQ(countPixels(pic, [](Rgba8 p) { return !isBackground(p); }) -
                  countPixels(pic, {100, 100, 200, 200}, [](Rgba8 p) { return !isBackground(p); }),
              0)
        << "nothing outside the image";
    // Avoids dividing by zero when nothing was drawn; the share check above has already reported
    // that.
    if (covered > 0) {
      Vec2 centroid(static_cast<float>(sx / covered), static_cast<float>(sy / covered));
      if (c.centroidSide.x != 0) {
        // Multiplying by the expected sign lets one comparison serve both directions. A horizontal
        // fill of 0.3 from the left covers x 100..160, so its centroid is at -70, and -70 x -1 =
        // 70 passes.
        EXPECT_GT(centroid.x * c.centroidSide.x, 10.0f);
      }
      if (c.centroidSide.y != 0) {
        EXPECT_GT(centroid.y * c.centroidSide.y, 10.0f);
      }
    }
  }
}

TEST_F(UiRenderTest, CanvasGroupAlphaDimsEverythingBelowIt) {
  GameObject* group = element("Group", root_, {200, 200}, {400, 400});
  CanvasGroup* outer = group->addComponent<CanvasGroup>();
  GameObject* panel = element("Panel", group, {120, 200}, {120, 120});
  image(panel, Color::white());
  GameObject* inner = element("Inner", group, {280, 200}, {120, 120});
  // This object carries both a group and an image, so its image is dimmed by its own group as well
  // as by the outer one.
  CanvasGroup* innerGroup = inner->addComponent<CanvasGroup>();
  image(inner, Color::white());

  render::Picture full = render();
  // Samples the middle of the panel, which spans x 60..180 and y 140..260, well away from its
  // blended edges.
  EXPECT_NEAR(meanLuminance(full, {90, 170, 60, 60}), 255, 1);

  outer->alpha = 0.5f;
  innerGroup->alpha = 0.5f;
  render::Picture dim = render();
  keep(dim, "ui_group_alpha");
  // White over a black background reads as alpha times 255: 0.5 gives about 128 here, and 0.5 x
  // 0.5 = 0.25 gives about 64 for the inner one.
  EXPECT_NEAR(meanLuminance(dim, {90, 170, 60, 60}), 128, 4) << "half through one group";
  EXPECT_NEAR(meanLuminance(dim, {250, 170, 60, 60}), 64, 4) << "nested groups multiply";

  // The inner group stays at 0.5, so this also shows that a zero further up hides it.
  outer->alpha = 0;
  render::Picture gone = render();
  EXPECT_EQ(countPixels(gone, [](Rgba8 c) { return !isBackground(c); }), 0);
}

TEST_F(UiRenderTest, GradientBorderAndRoundedCorners) {
  // Spans x 80..320 and y 140..260. With a border of 6, the fill lies within x 86..314 and y
  // 146..254, which places the sample strips below.
  GameObject* o = element("Button", root_, {200, 200}, {240, 120});
  Image* img = image(o, Color(1, 0, 0, 1));
  img->shape = ImageShape::RoundedRect;
  img->cornerRadius = 30;
  img->gradient = true;
  img->gradientColor = Color(0, 0, 1, 1);
  img->borderWidth = 6;
  img->borderColor = Color(0, 1, 0, 1);
  render::Picture pic = render();
  keep(pic, "ui_gradient_border");
  // The base colour belongs at the bottom of the gradient and gradientColor at the top. Both
  // strips keep clear of the green border, which would spoil the comparison.
  glm::vec3 low = meanColor(pic, {190, 150, 20, 6});   // just above the bottom border
  glm::vec3 high = meanColor(pic, {190, 244, 20, 6});  // just below the top border
  EXPECT_GT(low.x, low.z + 150) << "red at the bottom";
  EXPECT_GT(high.z, high.x + 150) << "blue at the top";
  EXPECT_GT(meanColor(pic, {190, 141, 20, 3}).y, 200) << "the border is green";
  // The left border, at mid-height where the corners do not reach.
  EXPECT_GT(meanColor(pic, {81, 190, 3, 20}).y, 200);
  // The corner's circle is centred at (110, 170) with radius 30. This pixel is about 39 away from
  // that centre, so it lies outside the shape though inside the rect.
  EXPECT_TRUE(isBackground(pixelAt(pic, 82, 142))) << "the corner is cut round";
}

TEST_F(UiRenderTest, RichTextRunsKeepTheirColours) {
  GameObject* o = element("Label", root_, {200, 200}, {380, 80});
  Text* t = o->addComponent<Text>();
  t->setText("<color=#FF0000>RED</color> <b>BLUE</b>");
  // The component's colour applies wherever no colour tag is open. RED takes its tag's colour and
  // BLUE falls back to this one.
  t->color = Color(0, 0, 1, 1);
  t->setFontSize(40);
  t->alignment = TextAnchor::MiddleCenter;
  render::Picture pic = render();
  keep(pic, "ui_rich_text");
  // The two tests exclude each other, and blended edge pixels that satisfy neither are left out of
  // the bounds.
  auto red = [](Rgba8 c) { return c.r > 128 && c.b < 80; };
  auto blue = [](Rgba8 c) { return c.b > 128 && c.r < 80; };
  PixelRect r = boundsOf(pic, red), b = boundsOf(pic, blue);
  ASSERT_GT(r.w, 0);
  ASSERT_GT(b.w, 0);
  EXPECT_LT(r.x + r.w, b.x) << "the red run comes before the blue one";
}

TEST_F(UiRenderTest, TextShadowAndOutlineDrawAroundTheGlyphs) {
  GameObject* back = element("Back", root_, {200, 200}, {400, 400});
  // Mid-grey is neither dark nor white by the thresholds below, so white glyphs and black effects
  // can both be told from the backdrop.
  image(back, Color(0.5f, 0.5f, 0.5f, 1));
  GameObject* o = element("Label", root_, {200, 200}, {380, 100});
  Text* t = o->addComponent<Text>();
  t->setText("GOAL");
  t->setFontSize(56);
  t->color = Color::white();
  t->alignment = TextAnchor::MiddleCenter;
  auto dark = [](Rgba8 c) { return luminance(c) < 60; };
  auto white = [](Rgba8 c) { return luminance(c) > 240; };

  render::Picture plain = render();
  // Blending white over grey never gets darker than the grey, so any dark pixel in the later
  // pictures comes from an effect.
  EXPECT_EQ(countPixels(plain, dark), 0);
  int whitePlain = countPixels(plain, white);
  EXPECT_GT(whitePlain, 500);

  Outline* outline = o->addComponent<Outline>();
  outline->effectColor = Color(0, 0, 0, 1);
  outline->effectDistance = {2, -2};
  render::Picture outlined = render();
  keep(outlined, "ui_text_outline");
  int darkOutline = countPixels(outlined, dark);
  EXPECT_GT(darkOutline, whitePlain / 4) << "an outline rings every glyph";
  // The plain picture supplies the glyph bounds for both effects, which works because the text and
  // its position do not change. The outline must reach past them on the left and on the right.
  PixelRect wb = boundsOf(plain, white), db = boundsOf(outlined, dark);
  EXPECT_LT(db.x, wb.x);
  EXPECT_GT(db.x + db.w, wb.x + wb.w);

  // Switched off before the shadow is added, so the dark pixels that follow belong to the shadow
  // alone.
  outline->setEnabled(false);
  Shadow* shadow = o->addComponent<Shadow>();
  shadow->effectColor = Color(0, 0, 0, 1);
  // y points up, so a negative y offset moves the shadow down.
  shadow->effectDistance = {4, -4};
  render::Picture shadowed = render();
  keep(shadowed, "ui_text_shadow");
  PixelRect sb = boundsOf(shadowed, dark);
  ASSERT_GT(sb.w, 0);
  EXPECT_GT(sb.x + sb.w, wb.x + wb.w) << "the shadow falls to the right";
  EXPECT_LT(sb.y, wb.y) << "and down";
}

TEST_F(UiRenderTest, EveryIconDrawsInsideItsRect) {
  const char* names[] = {"circle", "ring",  "triangle", "check", "cross", "plus",  "star",   "heart",
                         "pause",  "play",  "gear",     "arrow", "back",  "arrow_up", "coin", "lock",
                         "home",   "sound", "trophy",   "gift"};
  GameObject* o = element("Icon", root_, {200, 200}, {160, 160});
  Image* img = image(o, Color::white());
  img->shape = ImageShape::Icon;
  for (const char* name : names) {
    render::IconShape known;
    // Checks the name itself first, so that an unknown name is reported as such and not just as an
    // odd pixel count.
    EXPECT_TRUE(render::iconShape(name, known)) << name;
    img->icon = name;
    render::Picture pic = render();
    int inside = countPixels(pic, {120, 120, 160, 160}, [](Rgba8 c) { return luminance(c) > 128; });
    int all = countPixels(pic, [](Rgba8 c) { return luminance(c) > 128; });
    EXPECT_EQ(all, inside) << name << " spills out of its rect";
    // The rect has 25600 pixels. An icon must cover more than 1280 of them and fewer than 24320,
    // which catches both an empty drawing and a plain filled square.
    EXPECT_GT(inside, 160 * 160 / 20) << name << " is (nearly) empty";
    EXPECT_LT(inside, 160 * 160 * 95 / 100) << name << " fills its whole rect";
  }
  // Turned icons differ: the back arrow is the forward one mirrored.
  img->icon = "arrow";
  PixelRect fwd = boundsOf(render(), [](Rgba8 c) { return luminance(c) > 128; });
  img->icon = "back";
  PixelRect bwd = boundsOf(render(), [](Rgba8 c) { return luminance(c) > 128; });
  // Mirroring swaps the side margins in the rect, x 120..280: the forward arrow's left gap must
  // equal the back arrow's right gap. If one starts at 130, the other must end near 270.
  EXPECT_NEAR(fwd.x - 120, 280 - (bwd.x + bwd.w), 2);
}

TEST_F(UiRenderTest, CanvasesDrawInSortingOrder) {
  GameObject* top = world_.createObject("Top");
  top->addComponent<RectTransform>();
  Canvas* topCanvas = top->addComponent<Canvas>();
  topCanvas->scaleMode = ScaleMode::ConstantPixelSize;
  topCanvas->sortingOrder = 5;
  topCanvas->relayout();
  // Made by hand because element() has no recorded centre for this second canvas. With no position
  // set it stays at the canvas centre, right where the green square goes.
  GameObject* red = world_.createObject("Red", top);
  red->addComponent<RectTransform>()->setSizeDelta({100, 100});
  red->addComponent<Image>()->color = Color(1, 0, 0, 1);
  GameObject* green = element("Green", root_, {200, 200}, {100, 100});
  image(green, Color(0, 1, 0, 1));  // on the first canvas (order 0), created later
  render::Picture pic = render();
  glm::vec3 c = meanColor(pic, {190, 190, 20, 20});
  EXPECT_GT(c.x, 250) << "the higher sorting order draws on top";
  EXPECT_LT(c.y, 5);
}

// Fills a RenderFrame by hand, with no world or canvas objects, so the order and overlap of the
// quads are exactly what the test states.
class UiBatchTest : public RenderTest {};

TEST_F(UiBatchTest, DisjointItemsShareCallsAndOverlapsKeepTheirOrder) {
  RenderFrame f;
  f.width = f.height = 200;
  f.addCanvas(render::glScreenPixels(200, 200));
  // Adds an axis-aligned quad: `at` is its lower-left corner and the two axes are its full edges.
  auto quad = [&](render::UiShape shape, Vec2 at, Vec2 size, Vec4 color) {
    render::UiQuad& q = f.addQuad();
    q.shape = shape;
    q.origin = at;
    q.axisX = {size.x, 0};
    q.axisY = {0, size.y};
    q.color = color;
  };
  // Five panels, each with an icon beside it, nothing overlapping: one call per program.
  for (int i = 0; i < 5; ++i) {
    // Panels take x 10..40 and icons x 60..90. A step of 36 with a height of 30 leaves 6 pixels
    // between rows. The two kinds alternate in the frame, so they can share calls only if the
    // renderer groups quads that are not adjacent.
    quad(render::UiShape::Rect, {10, 10.0f + 36 * static_cast<float>(i)}, {30, 30}, {1, 0, 0, 1});
    quad(render::UiShape::Star, {60, 10.0f + 36 * static_cast<float>(i)}, {30, 30}, {0, 1, 0, 1});
  }
  draw(f);
  EXPECT_EQ(renderer_->stats().uiDrawCalls, 2);

  // A blue panel over a green star over a red panel: the blue one may not join the red's call.
  quad(render::UiShape::Rect, {110, 110}, {80, 80}, {1, 0, 0, 1});
  quad(render::UiShape::Plus, {110, 110}, {80, 80}, {0, 1, 0, 1});
  quad(render::UiShape::Rect, {140, 140}, {20, 20}, {0, 0, 1, 1});
  render::Picture img = draw(f);
  // The red panel can join the other panels and the plus can join the stars, as neither has to
  // cross anything it overlaps. The blue panel must come after the plus, which costs a third call.
  EXPECT_EQ(renderer_->stats().uiDrawCalls, 3);
  Rgba8 centre = pixelAt(img, 150, 150);
  EXPECT_GT(centre.b, 240) << "the last item stays on top";
  EXPECT_LT(centre.g, 10);
  // This point is above the blue panel, which ends at y 160, and on the upright arm of the plus.
  EXPECT_GT(pixelAt(img, 150, 180).g, 200) << "the plus over the red panel";
  EXPECT_GT(pixelAt(img, 115, 115).r, 240) << "red where the plus is not";
}

}  // namespace
}  // namespace hvtest
