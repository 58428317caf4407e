// The screen checks on small hand-made canvases: each fault they look for is found where it is
// made, named by its element, and a clean layout gives no finding.
#include "tests/screens_render/gl_target.h"
#include "tests/screens_render/screen_checks.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene3d/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace screensrender {
namespace {
using namespace engine;

// Every position below is in these pixels with the origin at the bottom left, so the screen's
// centre is (240, 160) and its right edge is x = 480.
constexpr int kW = 480, kH = 320;

// The GL target is made once for the whole suite and shared, while each test gets its own world
// and an otherwise empty root canvas. Tests build elements under that root and then ask the checks
// for findings; nothing they add outlives the test.
class ScreenChecksTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { gl_ = GlTarget::create(glError_); }
  static void TearDownTestSuite() { gl_.reset(); }

  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so no test goes on to dereference a
    // null target; the creation error is printed instead.
    ASSERT_NE(gl_, nullptr) << glError_;
    log::setEchoToStderr(false);
    screen::setSize(kW, kH);
    world_.input().setScreenSize(kW, kH);
    root_ = world_.createObject("Screen");
    root_->addComponent<RectTransform>();
    auto* canvas = root_->addComponent<Canvas>();
    // One canvas unit per pixel.
    canvas->scaleMode = ScaleMode::ConstantPixelSize;
    // Comes after the mode is set, so that the layout is worked out at one unit per pixel before
    // any element is placed.
    canvas->relayout();
  }

  // An element centred at `centre` (screen pixels) of that size, below `parent` (its centre given).
  GameObject* element(const char* name, GameObject* parent, Vec2 parentCentre, Vec2 centre, Vec2 size) {
    GameObject* o = world_.createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->setSizeDelta(size);
    // The position is the offset from the parent's centre, which holds only while the rect's
    // anchors and pivot stay central. A title centred at (240, 210) in a panel centred at (240,
    // 160) gets (0, 50). The caller must pass the same parent centre that the parent was built
    // with; nothing checks it.
    rt->setAnchoredPosition(centre - parentCentre);
    return o;
  }
  Text* text(GameObject* o, const std::string& s, float size) {
    Text* t = o->addComponent<Text>();
    t->setText(s);
    t->setFontSize(size);
    // Centred, so the ink sits around the element's centre and a test can tell from the
    // coordinates where the glyphs fall, even in a rect much wider than the text.
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color(1, 1, 1, 1);
    return t;
  }
  Image* image(GameObject* o, Color c) {
    Image* i = o->addComponent<Image>();
    i->color = c;
    return i;
  }

  std::vector<TextBox> texts() { return visibleTexts(world_, *root_, {kW, kH}, gl_->atlas()); }
  // Takes the texts once and hands the same list to all three checks, so their findings speak of
  // one state of the screen.
  std::vector<std::string> all() {
    std::vector<TextBox> t = texts();
    std::vector<std::string> f = fitFindings(t, {kW, kH});
    for (auto& s : overlapFindings(t)) f.push_back(s);
    for (auto& s : pixelFindings(world_, *root_, {kW, kH}, t, *gl_)) f.push_back(s);
    return f;
  }
  static std::string joined(const std::vector<std::string>& f) { return fmt::format("{}", fmt::join(f, "\n")); }
  // Both parts must occur in the same finding, not spread over two. An empty part matches any
  // finding.
  static bool mentions(const std::vector<std::string>& f, const std::string& a, const std::string& b) {
    for (const std::string& s : f)
      if (s.find(a) != std::string::npos && s.find(b) != std::string::npos) return true;
    return false;
  }

  static std::unique_ptr<GlTarget> gl_;
  static std::string glError_;
  World world_;
  // Owned by the world and made anew in SetUp, as gtest builds a fresh fixture for each test.
  GameObject* root_ = nullptr;
  const Vec2 centre_{kW / 2.0f, kH / 2.0f};
};
std::unique_ptr<GlTarget> ScreenChecksTest::gl_;
std::string ScreenChecksTest::glError_;

TEST_F(ScreenChecksTest, ACleanPanelWithTwoLabelsHasNoFinding) {
  GameObject* panel = element("Panel", root_, centre_, centre_, {400, 200});
  image(panel, Color(0.1f, 0.15f, 0.4f, 1));
  // The title's rect covers y 180 to 240 and the info's 105 to 155, both inside the panel's 60 to
  // 260 and 25 px apart, so neither fit nor overlap has anything to report.
  text(element("Title", panel, centre_, {240, 210}, {360, 60}), "Hoopvane", 40);
  text(element("Info", panel, centre_, {240, 130}, {360, 50}), "Flick to shoot", 28);
  std::vector<std::string> f = all();
  EXPECT_TRUE(f.empty()) << joined(f);
  std::vector<TextBox> t = texts();
  // Fatal, because the lines below index the list.
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].path, "Panel/Title");
  // The layout's own measure: a 40 px line of text is taller than 40 px, narrower than its rect.
  EXPECT_GT(t[0].needed.y, 40.0f);
  EXPECT_LT(t[0].needed.x, 360.0f);
  EXPECT_NEAR(t[0].box.x, 360.0f, 0.01f);
}

TEST_F(ScreenChecksTest, EachFitFaultIsFoundOnItsText) {
  struct Case {
    const char* what;
    std::string text;
    Vec2 rect;
    float size;
    bool wrap;
    const char* finding;
  };
  // The wrap flag decides which fault a text can have: unwrapped, the whole line counts against
  // the width; wrapped, a single word can still be too wide, or the lines together too tall. The
  // last two findings on height differ in "lines" and "1 line", so the wording for one line is
  // covered too.
  const Case cases[] = {
      {"a line too wide, unwrapped", "GAME OVER AGAIN", {160, 60}, 40, false, "widest line"},
      {"a word wider than the rect", "Basketball", {120, 60}, 40, true, "a word needs"},
      {"wrapped lines taller than the rect", "one two three four", {140, 50}, 36, true, "lines need"},
      {"one line taller than the rect", "Go", {200, 30}, 40, true, "1 line need"},
      {"a text off the screen", "Edge", {200, 60}, 40, true, "leaves the"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The off-screen case is centred on the right edge: its 200 px rect runs from x = 380 to 580,
    // so the centred text loses its right half. The finding is compared as a string because
    // comparing two char pointers would not compare their text.
    GameObject* o = element("Label", root_, centre_, c.finding == std::string("leaves the") ? Vec2(kW, 100) : centre_,
                            c.rect);
    text(o, c.text, c.size)->wrap = c.wrap;
    std::vector<std::string> f = fitFindings(texts(), {kW, kH});
    EXPECT_TRUE(mentions(f, "text Label \"" + c.text + "\"", c.finding)) << joined(f);
    o->setActive(false);  // out of the next case
  }
}

TEST_F(ScreenChecksTest, OverlappingTextsAreFoundButHiddenOrSeparateOnesAreNot) {
  // Score's rect covers x 80 to 320 and y 130 to 190, Best's x 140 to 380 and y 140 to 200. The
  // centred numbers lie 60 px apart across and 10 px in height, close enough for their ink to
  // meet.
  GameObject* a = element("Score", root_, centre_, {200, 160}, {240, 60});
  text(a, "12345", 40);
  GameObject* b = element("Best", root_, centre_, {260, 170}, {240, 60});
  Text* best = text(b, "99999", 40);
  std::vector<std::string> f = overlapFindings(texts());
  EXPECT_TRUE(mentions(f, "Score \"12345\"", "Best \"99999\"")) << joined(f);

  best->color.a = 0;  // not visible: no overlap to see
  EXPECT_TRUE(overlapFindings(texts()).empty());
  best->color.a = 1;
  // Best moves down to y 60 to 120, clear of Score's 130, while the two still share x 140 to 320:
  // being apart in one direction is enough.
  rectOf(*b)->setAnchoredPosition(Vec2(260, 90) - centre_);
  f = overlapFindings(texts());
  EXPECT_TRUE(f.empty()) << joined(f);
}

TEST_F(ScreenChecksTest, ATextInkedInItsPanelsColourAndAPanelShowingNothingAreFound) {
  const Color navy(0.1f, 0.15f, 0.4f, 1);
  GameObject* panel = element("Panel", root_, centre_, centre_, {400, 200});
  image(panel, navy);
  // The label has the panel's own colour, so rendering with and without it should give the same
  // picture. That one fault must show up twice: as a text without ink, and as a panel whose
  // contents change nothing.
  text(element("Label", panel, centre_, centre_, {300, 60}), "Unseen", 40)->color = navy;
  std::vector<std::string> f = pixelFindings(world_, *root_, {kW, kH}, texts(), *gl_);
  EXPECT_TRUE(mentions(f, "text Panel/Label \"Unseen\"", "inked pixels")) << joined(f);
  EXPECT_TRUE(mentions(f, "panel Panel", "changes only")) << joined(f);
}

TEST_F(ScreenChecksTest, ATextUnderAnOpaqueCardIsNotOnShowButUnderAFaintVeilItIs) {
  text(element("Score", root_, centre_, {260, 160}, {240, 60}), "12345", 40);
  // The card covers x 160 to 440 and y 100 to 220. Score's rect begins at x = 140, outside it, but
  // its centred ink does not reach that far, so the text counts as covered. The test relies on the
  // later sibling being drawn over the earlier one.
  GameObject* card = element("Card", root_, centre_, {300, 160}, {280, 120});
  Image* look = image(card, Color(0.1f, 0.15f, 0.4f, 1));
  text(element("Best", card, {300, 160}, {280, 170}, {240, 60}), "99999", 40);
  std::vector<TextBox> t = texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].path, "Card/Best");
  EXPECT_TRUE(overlapFindings(t).empty());

  look->color.a = 0.3f;  // the score shows through: the two numbers are seen over each other
  // The texts are gathered again, since the earlier list was taken while the card was opaque and
  // does not hold the score.
  std::vector<std::string> f = overlapFindings(texts());
  EXPECT_TRUE(mentions(f, "Score \"12345\"", "Card/Best \"99999\"")) << joined(f);
}

TEST_F(ScreenChecksTest, APanelThatDoesNotShowAndAnEmptyScreenAreFound) {
  // A panel image of alpha 1 whose look is the backdrop's: drawn, but covering nothing visible.
  GameObject* panel = element("Card", root_, centre_, centre_, {300, 200});
  Image* card = image(panel, Color(1, 0, 1, 1));
  text(element("Label", panel, centre_, centre_, {260, 60}), "Card", 40);
  std::vector<std::string> f = pixelFindings(world_, *root_, {kW, kH}, texts(), *gl_);
  // This is the finding on the panel's own image, not the one on what is drawn over it: the white
  // label stays visible on the card.
  EXPECT_TRUE(mentions(f, "panel Card", "itself draws only")) << joined(f);

  // With the image disabled and the label inactive, nothing below the root draws, and the frame is
  // the bare backdrop.
  card->setEnabled(false);
  panel->findChild("Label")->setActive(false);
  f = pixelFindings(world_, *root_, {kW, kH}, texts(), *gl_);
  EXPECT_TRUE(mentions(f, "the screen draws almost nothing", "")) << joined(f);
}

}  // namespace
}  // namespace screensrender
