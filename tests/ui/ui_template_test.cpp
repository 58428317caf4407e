/*
 * Checks that a JSON document becomes a tree of UI objects with working components, links and
 * event bindings, and that bad input is refused with a precise message. A template is parsed once,
 * without a world, and can then be instantiated repeatedly under a parent. The error tests go no
 * further than parsing or loading: they expect an empty result and compare the text left in the
 * error string.
 */
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_template.h"

#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace engine;
using json = nlohmann::json;

// Element paths start at the template's root, which is why the toggle inside Mute still names its
// graphic "Mute/Check". Music's slider targets Mute, which is declared after it, so references
// cannot be resolved in one pass while elements are being created in document order.
const char* kPanel = R"({
  "format": 1,
  "name": "Panel",
  "root": {
    "canvas": {"sortingOrder": 4, "match": 0},
    "canvasGroup": {"alpha": 1},
    "children": [
      {"name": "Back", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [20, -20], "size": [120, 60]},
       "image": {"shape": "roundedRect", "radius": 12, "color": "#3366FF", "border": 2},
       "shadow": {"distance": [2, -3]},
       "button": {"onClick": [{"call": "GameObject.setActive", "target": "Title", "arg": false}]}},
      {"name": "Title", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 80]},
       "text": {"text": "<b>Shop</b>", "fontSize": 40, "alignment": "middleCenter"}},
      {"name": "Music", "rect": {"position": [0, -200], "size": [300, 40]},
       "image": {},
       "slider": {"value": 0.25, "fillRect": "Music/Fill",
                  "onValueChanged": [{"call": "Toggle.setIsOn", "target": "Mute", "arg": true}]},
       "children": [{"name": "Fill", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "size": [0, 0]},
                     "image": {"fill": {"method": "horizontal", "amount": 0.5, "origin": "right"}}}]},
      {"name": "Mute", "active": false, "image": {"icon": "speaker"}, "toggle": {"graphic": "Mute/Check"},
       "children": [{"name": "Check", "image": {"shape": "circle"}}]}
    ]
  }
})";

TEST(UiTemplate, BuildsTheTreeWithItsComponentsAndBindings) {
  World world;
  std::string error;
  auto t = UiTemplate::parse(json::parse(kPanel), "ui/test/panel.json", error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->name(), "Panel");
  GameObject* parent = world.createObject("Screens");
  GameObject* root = t->instantiate(world, parent);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name(), "Panel");
  EXPECT_EQ(root->parent(), parent);
  EXPECT_EQ(root->getComponent<Canvas>()->sortingOrder, 4);

  GameObject* back = root->findChild("Back");
  auto* img = back->getComponent<Image>();
  EXPECT_EQ(img->shape, ImageShape::RoundedRect);
  EXPECT_EQ(img->cornerRadius, 12);
  EXPECT_EQ(back->getComponent<Shadow>()->effectDistance, Vec2(2, -3));
  // Top-left corner, 20 in from both edges of the 720 x 1280 screen.
  UiRect r = back->getComponent<RectTransform>()->screenBounds();
  // Position (20, -20) is measured from the top-left anchor to the top-left pivot, so the upper
  // edge lies at 1280 - 20 = 1260. The test sets no screen size and relies on the world's default.
  EXPECT_NEAR(r.min.x, 20, 1e-3f);
  EXPECT_NEAR(r.max().y, 1260, 1e-3f);

  auto* title = root->findChild("Title")->getComponent<Text>();
  EXPECT_EQ(title->runs().size(), 1u);
  EXPECT_TRUE(title->runs()[0].style.bold);

  auto* fill = root->findChild("Music/Fill");
  EXPECT_EQ(fill->getComponent<Image>()->fillOrigin, kFillOriginRight);
  // The template gives Fill an anchorMax x of 0, so 0.25 can only come from the slider applying
  // its value to the linked rect.
  EXPECT_FLOAT_EQ(fill->getComponent<RectTransform>()->anchorMax().x, 0.25f) << "slider linked to its fill";

  GameObject* mute = root->findChild("Mute");
  // Lookup by path must also find inactive elements, or this and the toggle checks below would
  // have nothing to work on.
  EXPECT_FALSE(mute->activeSelf());
  auto* toggle = mute->getComponent<Toggle>();
  EXPECT_EQ(toggle->graphic.get(), mute->findChild("Check")->getComponent<Image>());

  // Bound events call their methods on the target elements.
  root->findChild("Music")->getComponent<Slider>()->setValue(0.9f);
  // Moving the slider from 0.25 to 0.9 fires its event, which passes the fixed argument true from
  // the template, not the slider's value. The binding has to work although Mute is inactive.
  EXPECT_TRUE(toggle->isOn());
  std::string why;
  ASSERT_TRUE(clickByName(world, "Back", why)) << why;
  // Back's click handler passes false to setActive on Title.
  EXPECT_FALSE(root->findChild("Title")->activeSelf());

  // Each instance is a fresh copy.
  GameObject* second = t->instantiate(world, parent);
  EXPECT_NE(second, root);
  // Title was hidden in the first instance by the click above; finding it active here shows that
  // instances share no state with each other or write back to the template.
  EXPECT_TRUE(second->findChild("Title")->activeSelf());
}

// A document that is valid JSON but breaks one rule of the template format, with the message
// expected for it.
struct ErrorCase {
  const char* what;
  const char* doc;
  const char* message;  // the whole error line
};

TEST(UiTemplate, ErrorsNameTheFileAndTheField) {
  // Messages consist of the file name, the path of the offending field and the reason. The path
  // joins keys with dots and gives array positions in brackets from zero, as in
  // root.children[0].name. Unknown keys are errors too, so a misspelt "buton" is reported instead
  // of being ignored. Missing element paths and unknown methods are also caught at this stage,
  // before anything is instantiated.
  const ErrorCase cases[] = {
      {"not an object", "[]", "t.json: (top level): expected an object"},
      {"no name", R"({"root": {}})", "t.json: name: missing"},
      {"no root", R"({"name": "S"})", "t.json: root: missing"},
      {"format", R"({"format": 2, "name": "S", "root": {}})", "t.json: format: unsupported format (this build reads format 1)"},
      {"unknown top-level key", R"({"name": "S", "root": {}, "colour": 1})", "t.json: colour: unknown field"},
      {"unknown element key", R"({"name": "S", "root": {"children": [{"name": "A", "buton": {}}]}})",
       "t.json: root.children[0].buton: unknown field"},
      {"child without a name", R"({"name": "S", "root": {"children": [{}]}})", "t.json: root.children[0].name: missing"},
      {"bad rect member", R"({"name": "S", "root": {"rect": {"size": [1]}}})", "t.json: root.rect.size: expected [x, y]"},
      {"bad number", R"({"name": "S", "root": {"children": [{"name": "A", "image": {"fill": {"method": "vertical", "amount": "x"}}}]}})",
       "t.json: root.children[0].image.fill.amount: expected a number"},
      {"out of range", R"({"name": "S", "root": {"image": {"fill": {"method": "radial360", "amount": 1.5}}}})",
       "t.json: root.image.fill.amount: lies in 0..1"},
      {"bad choice", R"({"name": "S", "root": {"text": {"alignment": "middle"}}})",
       "t.json: root.text.alignment: unknown value \"middle\" (expected one of upperLeft, upperCenter, upperRight, "
       "middleLeft, middleCenter, middleRight, lowerLeft, lowerCenter, lowerRight)"},
      {"bad colour", R"({"name": "S", "root": {"image": {"color": "#12345"}}})",
       "t.json: root.image.color: expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or a name)"},
      {"missing path", R"({"name": "S", "root": {"toggle": {"graphic": "Check"}}})",
       "t.json: root.toggle.graphic: no element at path \"Check\""},
      {"unknown method", R"({"name": "S", "root": {"button": {"onClick": [{"call": "Nope.run"}]}}})",
       "t.json: root.button.onClick[0].call: unknown method \"Nope.run\""},
      {"icon without name", R"({"name": "S", "root": {"image": {"shape": "icon"}}})",
       "t.json: root.image.icon: an icon image needs an icon name"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    // No file is read here; "t.json" is just the label that must appear at the front of the
    // message.
    auto t = UiTemplate::parse(json::parse(c.doc), "t.json", error);
    EXPECT_FALSE(t);
    EXPECT_EQ(error, c.message);
  }
}

TEST(UiTemplate, LoadingAFileReportsMissingAndMalformedFiles) {
  std::string error;
  EXPECT_FALSE(UiTemplate::loadFile("ui/no/such.json", error));
  EXPECT_EQ(error, "ui/no/such.json: cannot open the file");

  std::string path = testing::TempDir() + "hv_ui_bad.json";
  {
    // The inner scope closes the stream, so the text is flushed to disk before loadFile opens the
    // path.
    std::ofstream out(path);
    // Neither of the two opened objects is closed, so the JSON parser hits the end of input.
    out << "{\"name\": \"S\", \"root\": {";
  }
  EXPECT_FALSE(UiTemplate::loadFile(path, error));
  // Only the prefix is compared, because the rest is the parser's own wording; rfind with position
  // 0 matches at the very start or not at all.
  EXPECT_EQ(error.rfind(path + ": not valid JSON: ", 0), 0u) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  // The checks above are EXPECTs, which do not return on failure, so the temporary file is removed
  // even when one of them fails.
  std::remove(path.c_str());
}

}  // namespace
