/*
 * Checks how markup is split into styled runs, first through the parser alone and then through the
 * Text component that exposes them. The parser test compares a table of strings with the runs
 * expected for a base style. The component test changes colour and the rich text switch after the
 * text is set, and expects the next read of the runs to reflect it.
 */
#include "engine/core/world.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

struct Run {
  std::string text;
  bool bold, italic;
  float size;
  const char* color;  // hex of the run's colour
};

// The packed value holds red in its lowest byte and alpha in its highest, so the bytes are printed
// from low to high. Opaque blue, 0xFFFF0000 when packed, becomes #0000FFFF.
std::string hexOf(const Color& c) {
  uint32_t v = packRgba8(c);
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, v >> 24);
  return buf;
}

struct Case {
  const char* markup;
  std::vector<Run> runs;
};

TEST(RichText, ParsesTagsIntoStyledRuns) {
  const char* W = "#FFFFFFFF";
  // A closing tag restores the style that was in force before its opener, and an unclosed tag
  // lasts to the end of the text. Unknown tags, bad values and stray closers stay in the text as
  // written. Neighbouring pieces with equal style merge into one run, and empty input gives no
  // runs.
  const Case cases[] = {
      {"plain", {{"plain", false, false, 20, W}}},
      {"a <b>bold</b> word", {{"a ", false, false, 20, W}, {"bold", true, false, 20, W}, {" word", false, false, 20, W}}},
      {"<color=#FF0000>red</color>", {{"red", false, false, 20, "#FF0000FF"}}},
      {"<color=\"#00ff0080\">half</color>", {{"half", false, false, 20, "#00FF0080"}}},
      {"<color=#F00>r</color>", {{"r", false, false, 20, "#FF0000FF"}}},
      {"<color=blue>b</color>", {{"b", false, false, 20, "#0000FFFF"}}},
      {"<size=32>big</size>x", {{"big", false, false, 32, W}, {"x", false, false, 20, W}}},
      {"<b><i>both</i></b>", {{"both", true, true, 20, W}}},
      {"<color=#FF0000>a<color=#0000FF>b</color>c</color>",
       {{"a", false, false, 20, "#FF0000FF"}, {"b", false, false, 20, "#0000FFFF"}, {"c", false, false, 20, "#FF0000FF"}}},
      {"<b>open to the end", {{"open to the end", true, false, 20, W}}},
      {"stray </b> closer", {{"stray </b> closer", false, false, 20, W}}},
      {"<u>unknown</u>", {{"<u>unknown</u>", false, false, 20, W}}},
      {"<color=nope>x</color>", {{"<color=nope>x</color>", false, false, 20, W}}},
      {"<size=-3>x", {{"<size=-3>x", false, false, 20, W}}},
      {"1 < 2 and 3 > 2", {{"1 < 2 and 3 > 2", false, false, 20, W}}},
      {"<b>a</b><b>b</b>", {{"ab", true, false, 20, W}}},
      {"", {}},
  };
  TextStyle base;
  // Only the size is set, so untagged text takes the default colour of TextStyle, which the table
  // expects to be opaque white.
  base.size = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    auto runs = parseRichText(c.markup, base);
    // The counts must match before the loop indexes both lists; a mismatch ends the whole test,
    // including the cases after it.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text);
      EXPECT_EQ(runs[i].style.bold, c.runs[i].bold);
      EXPECT_EQ(runs[i].style.italic, c.runs[i].italic);
      EXPECT_EQ(runs[i].style.size, c.runs[i].size);
      EXPECT_EQ(hexOf(runs[i].style.color), c.runs[i].color);
    }
  }
}

TEST(RichText, TextComponentFollowsItsColourAndSwitch) {
  World w;
  auto* t = w.createObject("Label")->addComponent<Text>();
  t->setText("<b>12</b> coins <color=#FF0000>!</color>");
  t->color = Color(0, 1, 0, 1);
  // The runs are the bold "12", the plain " coins " and the red "!".
  ASSERT_EQ(t->runs().size(), 3u);
  EXPECT_EQ(t->runs()[1].style.color, Color(0, 1, 0, 1));
  t->color = Color(0, 0, 1, 1);  // recoloured: runs without a colour tag follow
  EXPECT_EQ(t->runs()[0].style.color, Color(0, 0, 1, 1));
  EXPECT_EQ(hexOf(t->runs()[2].style.color), "#FF0000FF");
  // With rich text off, the tags become ordinary characters and the whole string is a single run.
  t->setRichText(false);
  ASSERT_EQ(t->runs().size(), 1u);
  EXPECT_EQ(t->runs()[0].text, "<b>12</b> coins <color=#FF0000>!</color>");
}

}  // namespace
