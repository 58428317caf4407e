// Every screen template of the game, opened the way the game opens it in portrait (720 x 1280)
// and in landscape (1280 x 720), drawn by the real GL renderer offscreen once its entry has
// played: its texts fit their rectangles at their font sizes, no two of them overlap, and the
// screen and each of its panels draw what they hold (see screen_checks.h).
#include "tests/screens_render/gl_target.h"
#include "tests/screens_render/screen_checks.h"
#include "tests/screens_render/screen_stage.h"

#include "gameplay/hud/hud_scene.h"
#include "gameplay/tutorial/tutorial_page.h"
#include "gui/gui_items_manager.h"
#include "screens/screen_classes.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace screensrender {
namespace {
using namespace engine;

struct Orientation {
  const char* name;
  int width, height;
  eGUIOrientation gui;
};
const Orientation kPortrait{"Portrait", 720, 1280, eGUIOrientation::Portrait};
const Orientation kLandscape{"Landscape", 1280, 720, eGUIOrientation::LandScape};

struct Row {
  std::string file;  // relative to the content root
  Orientation orientation;
};

// Screens whose template belongs to an area still being laid out: the finding is known and
// reported, the row runs and is skipped with the reason while it fails, and fails once it
// passes so that it comes off this list. Keyed by "file orientation".
const std::map<std::string, std::string>& KnownFaults() {
  static const std::map<std::string, std::string> faults{};
  return faults;
}

void PrintTo(const Row& row, std::ostream* os) { *os << row.file << " " << row.orientation.name; }

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const std::string& f : ScreenTemplateFiles())
    for (const Orientation& o : {kPortrait, kLandscape}) rows.push_back({f, o});
  return rows;
}

std::string RowName(const testing::TestParamInfo<Row>& info) {
  std::string n = info.param.file.substr(3);  // past "ui/"
  n = n.substr(0, n.size() - 5);              // before ".json"
  std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return n + "_" + info.param.orientation.name;
}

class ScreenRenderTest : public testing::TestWithParam<Row> {
 protected:
  static void SetUpTestSuite() { gl_ = GlTarget::create(glError_); }
  static void TearDownTestSuite() { gl_.reset(); }
  static std::unique_ptr<GlTarget> gl_;
  static std::string glError_;
};
std::unique_ptr<GlTarget> ScreenRenderTest::gl_;
std::string ScreenRenderTest::glError_;

TEST_P(ScreenRenderTest, TextsFitWithoutOverlapAndPanelsShowWhatTheyHold) {
  // A machine without GL fails here: a render test that cannot render proves nothing.
  ASSERT_NE(gl_, nullptr) << glError_;
  const Row& row = GetParam();
  const Orientation& o = row.orientation;
  const Vec2 size(static_cast<float>(o.width), static_cast<float>(o.height));

  ScreenStage stage;
  std::string error;
  ASSERT_TRUE(stage.setUp(o.width, o.height, error)) << error;
  GameObject* root = stage.open(row.file, error);
  ASSERT_NE(root, nullptr) << row.file << ": " << error;
  if (GUIItemsManager* s = stage.screen()) {
    EXPECT_EQ(s->Orientation(), o.gui) << "the screen did not take the " << o.name << " layout";
  }

  const std::vector<TextBox> texts = visibleTexts(stage.world(), *root, size, gl_->atlas());
  std::vector<std::string> findings = fitFindings(texts, size);
  for (std::string& f : overlapFindings(texts)) findings.push_back(std::move(f));
  std::string keepAs = RowName({row, 0});
  for (std::string& f : pixelFindings(stage.world(), *root, size, texts, *gl_, keepAs))
    findings.push_back(std::move(f));

  const std::string key = row.file + " " + o.name;
  auto known = KnownFaults().find(key);
  if (known != KnownFaults().end()) {
    if (findings.empty()) {
      ADD_FAILURE() << key << " passes now: take it off the list of known faults (" << known->second << ")";
      return;
    }
    GTEST_SKIP() << known->second << "\n  " << fmt::format("{}", fmt::join(findings, "\n  "));
  }
  for (const std::string& f : findings) ADD_FAILURE() << row.file << " (" << o.name << "): " << f;
}

INSTANTIATE_TEST_SUITE_P(EveryTemplate, ScreenRenderTest, testing::ValuesIn(Rows()), RowName);

// The rows above come from the content folders; the game loads its screens from its own lists.
// The two must agree, or a screen could escape the render checks (or a row check nothing).
TEST(ScreenTemplateFiles, AreExactlyTheScreensTheGameLoads) {
  RegisterScreenClasses();
  std::vector<std::string> loaded;
  for (const MenuTemplate& t : MenuTemplates()) loaded.push_back(t.file);
  for (const HudScreenTemplate& t : HudPlayScreenTemplates()) loaded.push_back(t.file);
  loaded.push_back(TutorialTemplateFile);
  std::sort(loaded.begin(), loaded.end());
  std::vector<std::string> files = ScreenTemplateFiles();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, loaded);
}

}  // namespace
}  // namespace screensrender
