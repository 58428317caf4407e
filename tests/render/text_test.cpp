// Text without a GPU: markup parsing, UTF-8, font lookup, line breaking, alignment, best fit.
#include "engine/render/text/glyph_atlas.h"
#include "engine/render/text/rich_text.h"
#include "engine/render/text/text_layout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {
using namespace engine;
using namespace engine::render;

// Flattens the parsed characters to UTF-32 so a whole result compares in one EXPECT_EQ. Style,
// size and colour are dropped here, so tests that care about them must index the vector
// themselves.
std::u32string codepoints(const std::vector<StyledChar>& cs) {
  std::u32string s;
  for (const auto& c : cs) s.push_back(static_cast<char32_t>(c.codepoint));
  return s;
}

TEST(RichTextTest, TagsStyleTheirSpanAndBadTagsStayText) {
  TextStyle base{FontStyle::Regular, 20, {1, 1, 1, 1}};
  struct Case {
    const char* markup;
    std::u32string text;
  };
  // Recognised tags vanish from the text even when they are left open, as in "<b>open". A closing
  // tag with nothing open, a colour with non-hex digits and an unknown tag name stay as literal
  // characters, their closing tags included.
  const Case cases[] = {
      {"plain", U"plain"},
      {"<b>bold</b> x", U"bold x"},
      {"<color=#FF0000>r</color>", U"r"},
      {"<size=30>big</size>", U"big"},
      {"a < b > c", U"a < b > c"},
      {"</b>stray", U"</b>stray"},
      {"<color=#GG0000>x</color>", U"<color=#GG0000>x</color>"},
      {"<blink>x</blink>", U"<blink>x</blink>"},
      {"<b>open", U"open"},
  };
  for (const Case& c : cases) {
    std::vector<StyledChar> out;
    parseRichText(c.markup, base, out);
    EXPECT_EQ(codepoints(out), c.text) << c.markup;
  }

  // The markup leaves six characters, a B C G s R, so indices 0 to 5 below follow that order.
  // Italic nested in bold combines to BoldItalic, and closing both returns G to Regular.
  std::vector<StyledChar> out;
  parseRichText("a<b>B<i>C</i></b><color=#00FF0080>G</color><size=50%>s</size><color=red>R", base, out);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0].style, FontStyle::Regular);
  EXPECT_EQ(out[1].style, FontStyle::Bold);
  EXPECT_EQ(out[2].style, FontStyle::BoldItalic);
  // Eight hex digits carry alpha in the last pair: 0x80 is 128, hence 128 / 255.
  EXPECT_EQ(out[3].color, Vec4(0, 1, 0, 128 / 255.0f));
  EXPECT_EQ(out[3].style, FontStyle::Regular);
  // A percentage scales the base size: 50% of 20 is 10. After the closing tag the next character
  // is back at 20.
  EXPECT_FLOAT_EQ(out[4].size, 10);
  EXPECT_EQ(out[5].color, Vec4(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(out[5].size, 20);
}

TEST(RichTextTest, Utf8DecodesAndInvalidBytesBecomeReplacements) {
  TextStyle base;
  std::vector<StyledChar> out;
  // Sequences of two, three and four bytes in a row. For the first, the low bits of C3 and A9 join
  // as 0xC0 + 0x29 = 0xE9.
  decodeUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8F\x80", base, out);
  EXPECT_EQ(codepoints(out), (std::u32string{0xE9, 0x20AC, 0x1F3C0}));
  out.clear();
  // The literal is split after \xFF because a hex escape takes every hex digit that follows, and
  // 'b' is one.
  decodeUtf8("a\xFF" "b\xC3", base, out);  // a stray byte, and a sequence cut short at the end
  EXPECT_EQ(codepoints(out), (std::u32string{'a', 0xFFFD, 'b', 0xFFFD}));
  out.clear();
  // Decoded naively these two bytes would give 0x2F. The expected result is one replacement for
  // the pair, not one per byte.
  decodeUtf8("\xC0\xAF", base, out);  // an overlong '/'
  EXPECT_EQ(codepoints(out), (std::u32string{0xFFFD}));
}

TEST(FontTest, TheUiFontIsFoundAndUnknownNamesAreNot) {
  EXPECT_FALSE(findFontFile("DejaVuSans.ttf").empty()) << "fonts-dejavu-core is needed";
  EXPECT_TRUE(findFontFile("NoSuchFont-Regular.ttf").empty());
  GlyphAtlas atlas;
  std::string error;
  ASSERT_TRUE(atlas.load(&error)) << error;
  EXPECT_TRUE(atlas.hasFace(FontStyle::Bold));
  // This reference is read again at the end of the test, after the space and the bold 'A' have
  // been requested, so the atlas has to keep earlier glyph entries in place when it adds new ones.
  const GlyphInfo& a = atlas.glyph('A', FontStyle::Regular);
  EXPECT_GT(a.width, 0);
  EXPECT_GT(a.advance, 10);
  EXPECT_EQ(atlas.glyph(' ', FontStyle::Regular).width, 0) << "spaces have no bitmap";
  // Taken after 'A' was rendered, so an unchanged version shows that the second request came from
  // the cache.
  uint64_t v = atlas.version();
  atlas.glyph('A', FontStyle::Regular);
  EXPECT_EQ(atlas.version(), v) << "a glyph is rendered once";
  EXPECT_GT(atlas.glyph('A', FontStyle::Bold).advance, a.advance) << "bold is wider";
}

// Looks for the name as a substring of this process's memory map, which on Linux lists the path of
// each mapped file. "DejaVuSans.ttf" does not match the oblique file, whose name has "-Oblique"
// before the extension. If the map cannot be opened the loop never runs and the result is false.
bool fileMapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(name) != std::string::npos) return true;
  return false;
}

// The regular face opens with the atlas; another style's face on its first glyph (a run that
// never draws an oblique letter never reads that font).
TEST(FontTest, AStyleFaceOpensOnItsFirstGlyph) {
  GlyphAtlas atlas;
  std::string error;
  ASSERT_TRUE(atlas.load(&error)) << error;
  EXPECT_TRUE(fileMapped("DejaVuSans.ttf"));
  // The map covers the whole process, so this holds only while nothing else in it has the oblique
  // font mapped.
  EXPECT_FALSE(fileMapped("DejaVuSans-Oblique.ttf"));
  // Copied rather than referenced, so the italic request on the next line cannot disturb it.
  const GlyphInfo regular = atlas.glyph('l', FontStyle::Regular);
  const GlyphInfo& italic = atlas.glyph('l', FontStyle::Italic);
  EXPECT_TRUE(fileMapped("DejaVuSans-Oblique.ttf"));
  EXPECT_TRUE(atlas.hasFace(FontStyle::Italic));
  EXPECT_GT(italic.width, regular.width) << "the slanted stroke is wider";
}

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure in SetUp makes gtest skip the test body, so no layout runs on an atlas that
    // failed to load.
    ASSERT_TRUE(atlas_.load(&error)) << error;
  }
  // Takes the settings by value and returns a fresh result, while the atlas and the layouter are
  // shared by successive calls within one test.
  TextLayout lay(const std::string& text, TextLayoutSettings s) {
    TextLayout out;
    layouter_.layout(atlas_, text, s, out);
    return out;
  }
  GlyphAtlas atlas_;
  TextLayouter layouter_;
};

TEST_F(LayoutTest, AlignmentPlacesTheInkInTheBox) {
  TextLayoutSettings s;
  s.fontSize = 24;
  s.box = {300, 100};
  struct Case {
    TextAlignH h;
    TextAlignV v;
  };
  const Case cases[] = {{TextAlignH::Left, TextAlignV::Top},       {TextAlignH::Center, TextAlignV::Middle},
                        {TextAlignH::Right, TextAlignV::Bottom},   {TextAlignH::Center, TextAlignV::Top},
                        {TextAlignH::Left, TextAlignV::Bottom},    {TextAlignH::Right, TextAlignV::Middle}};
  for (const Case& c : cases) {
    s.alignH = c.h;
    s.alignV = c.v;
    TextLayout t = lay("Hoop 42", s);
    SCOPED_TRACE(testing::Message() << "h " << static_cast<int>(c.h) << " v " << static_cast<int>(c.v));
    ASSERT_EQ(t.lineCount, 1);
    // One unit of slack on each side of the 300 by 100 box.
    EXPECT_GE(t.inkMin.x, -1);
    EXPECT_LE(t.inkMax.x, 301);
    EXPECT_GE(t.inkMin.y, -1);
    EXPECT_LE(t.inkMax.y, 101);
    float cx = (t.inkMin.x + t.inkMax.x) / 2, cy = (t.inkMin.y + t.inkMax.y) / 2;
    switch (c.h) {
      case TextAlignH::Left: EXPECT_LT(t.inkMin.x, 4); break;
      case TextAlignH::Center: EXPECT_NEAR(cx, 150, 3); break;
      case TextAlignH::Right: EXPECT_GT(t.inkMax.x, 294); break;
    }
    // y grows upwards: top-aligned ink ends near 100 and bottom-aligned ink starts near 0. The
    // middle is 100 / 2 = 50.
    switch (c.v) {
      case TextAlignV::Top: EXPECT_GT(t.inkMax.y, 88); break;
      case TextAlignV::Middle: EXPECT_NEAR(cy, 50, 6); break;
      case TextAlignV::Bottom: EXPECT_LT(t.inkMin.y, 12); break;
    }
  }
}

TEST_F(LayoutTest, WrapsAtSpacesWithinTheWidthAndKeepsNewlines) {
  TextLayoutSettings s;
  s.fontSize = 20;
  s.box = {160, 400};
  TextLayout t = lay("Flick the ball into the basket to score points", s);
  EXPECT_GE(t.lineCount, 3);
  EXPECT_LE(t.width, 160.5f);
  EXPECT_LE(t.inkMax.x, 161);
  s.wrap = false;
  TextLayout one = lay("Flick the ball into the basket to score points", s);
  EXPECT_EQ(one.lineCount, 1);
  EXPECT_GT(one.width, 300);
  // Wrapping is still off here, so the newlines alone make the lines: a, b, an empty one and c.
  EXPECT_EQ(lay("a\nb\n\nc", s).lineCount, 4);
  // A word longer than the box breaks inside the word rather than overflowing.
  s.wrap = true;
  s.box = {60, 400};
  TextLayout longWord = lay("Supercalifragilistic", s);
  EXPECT_GT(longWord.lineCount, 1);
  EXPECT_LE(longWord.width, 60.5f);
}

TEST_F(LayoutTest, BestFitPicksTheLargestSizeThatFits) {
  TextLayoutSettings s;
  s.fontSize = 80;
  s.bestFit = true;
  s.minSize = 10;
  s.maxSize = 80;
  s.box = {200, 40};
  // Without wrapping the text cannot escape the width limit by adding lines, so the size itself
  // has to shrink.
  s.wrap = false;
  TextLayout t = lay("GAME OVER", s);
  EXPECT_LT(t.fontSize, 80);
  EXPECT_GE(t.fontSize, 10);
  EXPECT_LE(t.width, 200.5f);
  EXPECT_LE(t.height, 40.5f);
  // Best fit must be off for the next layout to use exactly the size given. Overflowing in either
  // direction at one unit more shows that the chosen size was the largest to within one unit.
  s.bestFit = false;
  s.fontSize = t.fontSize + 1;
  TextLayout bigger = lay("GAME OVER", s);
  EXPECT_TRUE(bigger.width > 200 || bigger.height > 40) << "one size up no longer fits";
}

TEST_F(LayoutTest, SizeTagsScaleGlyphsAndEmptyTextDrawsNothing) {
  TextLayoutSettings s;
  s.fontSize = 20;
  s.box = {400, 200};
  // The same letter at 20 and 40 should differ in height by a factor of 2. Comparing the ratio
  // keeps the test independent of the font's own metrics.
  TextLayout t = lay("H<size=40>H</size>", s);
  ASSERT_EQ(t.glyphs.size(), 2u);
  float h0 = t.glyphs[0].max.y - t.glyphs[0].min.y, h1 = t.glyphs[1].max.y - t.glyphs[1].min.y;
  EXPECT_NEAR(h1 / h0, 2.0f, 0.05f);
  EXPECT_TRUE(lay("", s).glyphs.empty());
  // Spaces have an advance but no bitmap, so they add no glyph quads.
  EXPECT_TRUE(lay("   ", s).glyphs.empty());
}

}  // namespace
