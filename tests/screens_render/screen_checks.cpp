/*
 * Looks for visual faults on opened screens and returns them as readable sentences, so an empty
 * list means none was found. The checks start from the world's draw list, whose order is the paint
 * order: a later item lies over an earlier one. visibleTexts has to run first for fitFindings,
 * overlapFindings and pixelFindings, which judge the TextBox records it makes; strayTextFindings
 * and showThroughFindings collect the draw list themselves. The pixel checks draw the world twice,
 * once with some items hidden, and count the pixels that changed.
 */
#include "tests/screens_render/screen_checks.h"

#include "tests/screens_render/gl_target.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/frame.h"
#include "engine/render/text/text_layout.h"
#include "engine/render/ui_collector.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace screensrender {
namespace {
using namespace engine;
using render::GlyphAtlas;
using render::Picture;
using render::StyledChar;
using render::TextLayout;
using render::TextLayouter;
using render::TextLayoutSettings;

// Below this alpha nothing shows.
constexpr float kSeen = 0.01f;
// Room for rounding in the layout's sums (pixels).
constexpr float kSlack = 0.5f;
// Two pixels differ when a channel differs by more than this (anti-aliasing and blending noise
// stay well below it).
constexpr int kDiffers = 8;

// Climbs the parent chain. The root counts as below itself, and a null object gives false.
bool below(const GameObject& root, const GameObject* obj) {
  for (; obj; obj = obj->parent())
    if (obj == &root) return true;
  return false;
}
// Leaves out `top` itself, which separates a part's content from the part.
bool strictlyBelow(const GameObject& top, const GameObject* obj) { return obj != &top && below(top, obj); }

const GameObject& objectOf(const UiDrawItem& item) { return item.graphic->gameObject(); }

// A text without runs is blank too. The cast matters because isspace is undefined for negative
// values, which UTF-8 bytes above 127 become where char is signed.
bool blank(const Text& t) {
  for (const TextRun& r : t.runs())
    for (char c : r.text)
      if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

// The trailing space lets the name stand right before the size, as in "bold 32 px"; a regular
// style adds nothing.
std::string styleName(render::FontStyle s) {
  switch (s) {
    case render::FontStyle::Bold: return "bold ";
    case render::FontStyle::Italic: return "italic ";
    case render::FontStyle::BoldItalic: return "bold italic ";
    default: return "";
  }
}

// The upright box around four corners, returned as corner and size. For a rotated text it is
// larger than the text's own rect.
UiRect boundsOf(const std::array<Vec2, 4>& p) {
  Vec2 lo = p[0], hi = p[0];
  for (const Vec2& q : p) {
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  return {lo, hi - lo};
}

std::string rectText(const UiRect& r) {
  return fmt::format("({:.0f}, {:.0f})-({:.0f}, {:.0f})", r.min.x, r.min.y, r.max().x, r.max().y);
}

// Whole pixels of `r` on a width x height picture.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1)
  // Clamping both sides to zero matters: a large inset can invert both, and two negative lengths
  // would multiply to a positive area.
  int area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};
// Rounds inwards so that partly covered edge pixels are not counted: x from 10.2 to 20.7 gives x0
// = 11 and x1 = 20, which is columns 11 to 19. The clamp collapses a rect outside the picture to
// zero area.
PixelBox pixelsOf(const UiRect& r, int width, int height, float inset = 0) {
  PixelBox b;
  b.x0 = std::clamp(static_cast<int>(std::ceil(r.min.x + inset)), 0, width);
  b.y0 = std::clamp(static_cast<int>(std::ceil(r.min.y + inset)), 0, height);
  b.x1 = std::clamp(static_cast<int>(std::floor(r.max().x - inset)), 0, width);
  b.y1 = std::clamp(static_cast<int>(std::floor(r.max().y - inset)), 0, height);
  return b;
}
// Both pictures must cover the box. A channel difference of exactly kDiffers still counts as
// equal.
int differing(const Picture& a, const Picture& b, const PixelBox& box) {
  int n = 0;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x)
      if (colorDistance(pixelAt(a, x, y), pixelAt(b, x, y)) > kDiffers) ++n;
  return n;
}

// Whether something drawn after item `index` hides `r` (screen pixels): a plain or rounded
// rectangle, filled whole, at least half opaque, spanning all of `r` — a veil or a card laid over
// the part. Such a part is not on show, so it is not judged. Things drawn on the part itself are
// its content, not a cover.
bool hiddenLater(const std::vector<UiDrawItem>& items, size_t index, const UiRect& r) {
  const GameObject& part = objectOf(items[index]);
  for (size_t j = index + 1; j < items.size(); ++j) {
    const UiDrawItem& c = items[j];
    if (!c.graphic || c.graphic->kind() != GraphicKind::Image || strictlyBelow(part, &objectOf(c))) continue;
    const auto& image = static_cast<const Image&>(*c.graphic);
    if (image.shape != ImageShape::Rect && image.shape != ImageShape::RoundedRect) continue;
    if (image.fillMethod != FillMethod::None && image.fillAmount() < 0.999f) continue;
    // Item alpha and colour alpha multiply, so 0.6 with 0.8 gives 0.48 and is no cover.
    if (c.alpha * image.drawColor().a < 0.5f) continue;
    const UiRect b = c.rect->screenBounds();
    // A corner arc of radius r cuts the diagonal about 0.293 r in from both sides, so a box shrunk
    // by 0.3 r stays inside the rounded shape. The length of the first transform column scales the
    // radius to pixels: radius 20 at scale 1.5 insets by 9 pixels.
    const float inset = 0.3f * image.cornerRadius * glm::length(Vec2(c.toScreen[0]));
    if (b.min.x + inset <= r.min.x && b.min.y + inset <= r.min.y && b.max().x - inset >= r.max().x &&
        b.max().y - inset >= r.max().y)
      return true;
  }
  return false;
}

// The first shape drawn after text item `index` that lies over part of its ink (at least half
// opaque, more than a sliver), or null. Icons and sprites are left out: their rects are wider
// than what they draw.
const UiDrawItem* laidOver(const std::vector<UiDrawItem>& items, size_t index, const UiRect& ink) {
  // Unlike hiddenLater, which asks for a cover over the whole part, this one settles for a partial
  // overlap. visibleTexts calls it after hiddenLater has ruled out full covers.
  const GameObject& text = objectOf(items[index]);
  for (size_t j = index + 1; j < items.size(); ++j) {
    const UiDrawItem& c = items[j];
    if (!c.graphic || c.graphic->kind() != GraphicKind::Image || strictlyBelow(text, &objectOf(c))) continue;
    const auto& image = static_cast<const Image&>(*c.graphic);
    if (image.shape == ImageShape::Icon || image.shape == ImageShape::Sprite) continue;
    // An image filled to nothing paints nothing. One filled partly is judged by its whole rect.
    if (image.fillMethod != FillMethod::None && image.fillAmount() <= 0.001f) continue;
    if (c.alpha * image.drawColor().a < 0.5f) continue;
    const UiRect b = c.rect->screenBounds();
    // The overlap is negative when the rects are apart. With ink from x 100 to 200, a shape
    // starting at 199 overlaps by 1 and passes, while one starting at 190 overlaps by 10 and
    // counts if the heights overlap by more than 2 as well.
    const float w = std::min(b.max().x, ink.max().x) - std::max(b.min.x, ink.min.x);
    const float h = std::min(b.max().y, ink.max().y) - std::max(b.min.y, ink.min.y);
    if (w > 2 && h > 2) return &c;
  }
  return nullptr;
}

}  // namespace

// Built from the object upwards, putting parents in front. The root's name is left out, so the
// root itself gives an empty path; an object outside the root gives its path from the topmost
// ancestor.
std::string pathBelow(const GameObject& root, const GameObject& obj) {
  std::string path;
  for (const GameObject* o = &obj; o && o != &root; o = o->parent())
    path = path.empty() ? o->name() : o->name() + "/" + path;
  return path;
}

// Lays out the visible texts under `root` again with the renderer's own settings and records what
// each needs against what its rect offers. Texts that are transparent, blank, without a box or
// fully covered are left out; partly covered ones stay and carry the path of what lies over them.
std::vector<TextBox> visibleTexts(World& world, const GameObject& root, Vec2 screen, GlyphAtlas& atlas) {
  std::vector<UiDrawItem> items;
  collectUiDrawList(world, items);
  render::UiCollector collector;
  TextLayouter layouter;
  TextLayout layout;
  std::vector<StyledChar> chars;
  std::vector<TextBox> out;
  for (size_t index = 0; index < items.size(); ++index) {
    const UiDrawItem& item = items[index];
    if (!item.graphic || item.graphic->kind() != GraphicKind::Text || !below(root, &objectOf(item))) continue;
    const auto& text = static_cast<const Text&>(*item.graphic);
    if (item.alpha <= kSeen || text.drawColor().a <= kSeen || blank(text)) continue;
    // The text record exactly as the renderer gets it.
    render::RenderFrame frame;
    // The frame is new for each item and built from that item alone, so front() is this text's
    // record and firstChar indexes this frame's characters.
    collector.build({item}, screen, frame);
    if (frame.uiTexts.empty()) continue;
    const render::UiText& drawn = frame.uiTexts.front();
    TextLayoutSettings s = drawn.settings;
    // The axes span the text's rect on screen, so their lengths give its width and height in
    // pixels even when it is rotated.
    s.box = {glm::length(drawn.axisX), glm::length(drawn.axisY)};
    // Also keeps the divisions by s.box further down away from zero.
    if (s.box.x <= 0 || s.box.y <= 0) continue;

    chars.clear();
    // Styled text brings its characters ready-made in the frame; plain text is decoded here with
    // one style. Both end in `chars`, so the layout below has a single path.
    if (drawn.styled) {
      const auto first = frame.styledChars.begin() + drawn.firstChar;
      chars.assign(first, first + drawn.charCount);
    } else {
      render::decodeUtf8(drawn.text, render::TextStyle{s.style, s.fontSize, s.color}, chars);
    }
    layouter.layoutStyled(atlas, chars.data(), chars.size(), s, layout);

    TextBox t;
    t.path = pathBelow(root, objectOf(item));
    t.text = text.text();
    t.fontPx = layout.fontSize;
    t.style = s.style;
    t.box = s.box;
    t.needed = {layout.width, layout.height};
    t.lines = layout.lineCount;
    t.component = &text;
    // A word wider than the rect would be broken inside itself: measure each one unwrapped.
    TextLayoutSettings one = s;
    one.wrap = false;
    one.box = {1e6f, s.box.y};
    TextLayout wordLayout;
    // Splits at spaces and line breaks. For "Game  over" the second space gives an empty word,
    // which the j > i test skips; i = j + 1 then steps over the separator, and past the end for
    // the last word.
    for (size_t i = 0; i < chars.size();) {
      size_t j = i;
      while (j < chars.size() && chars[j].codepoint != ' ' && chars[j].codepoint != '\n') ++j;
      if (j > i) {
        layouter.layoutStyled(atlas, chars.data() + i, j - i, one, wordLayout);
        if (wordLayout.width > t.widestWord) t.widestWord = wordLayout.width;
      }
      i = j + 1;
    }
    // Inked bounds on the screen.
    const Vec2 ax = drawn.axisX / s.box.x, ay = drawn.axisY / s.box.y;
    auto at = [&](Vec2 p) { return drawn.origin + ax * p.x + ay * p.y; };
    t.ink = boundsOf({at(layout.inkMin), at({layout.inkMin.x, layout.inkMax.y}), at(layout.inkMax),
                      at({layout.inkMax.x, layout.inkMin.y})});
    // A negative size marks a text without a clip; fitFindings tests for it before comparing.
    const Vec4 clip = frame.uiItems.empty() ? Vec4(0, 0, -1, -1) : frame.uiItems.front().clip;
    t.clip = {{clip.x, clip.y}, {clip.z, clip.w}};
    if (hiddenLater(items, index, t.ink)) continue;
    if (const UiDrawItem* over = laidOver(items, index, t.ink)) {
      t.underPath = pathBelow(root, objectOf(*over));
      t.under = over->rect->screenBounds();
    }
    out.push_back(std::move(t));
  }
  return out;
}

// Judges the records by numbers alone, without drawing. One text can give several findings, since
// width, height, screen edge, clip and cover are tested separately.
std::vector<std::string> fitFindings(const std::vector<TextBox>& texts, Vec2 screen) {
  std::vector<std::string> out;
  for (const TextBox& t : texts) {
    const std::string who = fmt::format("text {} \"{}\" ({}{:.0f} px)", t.path, t.text, styleName(t.style), t.fontPx);
    // A too-wide word is reported in place of the too-wide line it would also cause. With kSlack,
    // a rect 240 wide accepts 240.4 and reports 240.6.
    if (t.widestWord > t.box.x + kSlack)
      out.push_back(fmt::format("{}: a word needs {:.0f} px of width, its rect is {:.0f} x {:.0f} px", who,
                                t.widestWord, t.box.x, t.box.y));
    else if (t.needed.x > t.box.x + kSlack)
      out.push_back(fmt::format("{}: its widest line needs {:.0f} px, its rect is {:.0f} x {:.0f} px", who, t.needed.x,
                                t.box.x, t.box.y));
    if (t.needed.y > t.box.y + kSlack)
      out.push_back(fmt::format("{}: {} line{} need {:.0f} px of height, its rect is {:.0f} x {:.0f} px", who, t.lines,
                                t.lines == 1 ? "" : "s", t.needed.y, t.box.x, t.box.y));
    // Ink is what counts here, not the rect: a rect may reach past the screen as long as its
    // glyphs do not, give or take one pixel.
    const float edge = 1;
    if (t.ink.min.x < -edge || t.ink.min.y < -edge || t.ink.max().x > screen.x + edge ||
        t.ink.max().y > screen.y + edge)
      out.push_back(fmt::format("{}: its ink {} leaves the {:.0f} x {:.0f} screen", who, rectText(t.ink), screen.x,
                                screen.y));
    if (t.clip.size.x >= 0 && (t.ink.min.x < t.clip.min.x - edge || t.ink.min.y < t.clip.min.y - edge ||
                               t.ink.max().x > t.clip.max().x + edge || t.ink.max().y > t.clip.max().y + edge))
      out.push_back(fmt::format("{}: its ink {} is cut by the clip {}", who, rectText(t.ink), rectText(t.clip)));
    if (!t.underPath.empty())
      out.push_back(fmt::format("{}: its ink {} is partly under {} {}, drawn after it", who, rectText(t.ink),
                                t.underPath, rectText(t.under)));
  }
  return out;
}

// Compares each pair once, by inked bounds, so rects that overlap in their empty margins are not
// reported. Ink ending at x 200 and ink starting at 195 share 5 pixels of width, and count if they
// share more than 1 pixel of height too.
std::vector<std::string> overlapFindings(const std::vector<TextBox>& texts) {
  std::vector<std::string> out;
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const UiRect& a = texts[i].ink;
      const UiRect& b = texts[j].ink;
      float w = std::min(a.max().x, b.max().x) - std::max(a.min.x, b.min.x);
      float h = std::min(a.max().y, b.max().y) - std::max(a.min.y, b.min.y);
      if (w > 1 && h > 1)
        out.push_back(fmt::format("texts {} \"{}\" {} and {} \"{}\" {} overlap by {:.0f} x {:.0f} px", texts[i].path,
                                  texts[i].text, rectText(a), texts[j].path, texts[j].text, rectText(b), w, h));
    }
  return out;
}

// Reports visible text that hangs under a manager but under none of the `loaded` screens, such as
// what a removed screen would leave behind. The caller has to pass the loaded screens' root
// objects, or their texts are reported as strays.
std::vector<std::string> strayTextFindings(World& world, const std::vector<const GameObject*>& managers,
                                           const std::vector<const GameObject*>& loaded) {
  std::vector<UiDrawItem> items;
  collectUiDrawList(world, items);
  std::vector<std::string> out;
  for (const UiDrawItem& item : items) {
    if (!item.graphic || item.graphic->kind() != GraphicKind::Text) continue;
    const auto& text = static_cast<const Text&>(*item.graphic);
    if (item.alpha <= kSeen || text.drawColor().a <= kSeen || blank(text)) continue;
    const GameObject* obj = &objectOf(item);
    const GameObject* manager = nullptr;
    // There is no break, so if managers were nested the last match in the list would name the
    // finding. Text outside the managers is not this check's concern.
    for (const GameObject* m : managers)
      if (strictlyBelow(*m, obj)) manager = m;
    if (!manager) continue;
    const bool owned = std::any_of(loaded.begin(), loaded.end(), [&](const GameObject* s) { return below(*s, obj); });
    if (!owned)
      out.push_back(fmt::format("text {} \"{}\" is drawn, but its screen is not loaded on {}", pathBelow(*manager, *obj),
                                text.text(), manager->name()));
  }
  return out;
}

// Looks for text of other screens that can be seen on the cards of `root`. Paint order decides
// how: text drawn after the card is reported straight away, text drawn before it is tested by
// drawing the frame with and without that text.
std::vector<std::string> showThroughFindings(World& world, const GameObject& root, Vec2 screen, GlTarget& gl) {
  std::vector<std::string> out;
  const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
  std::vector<UiDrawItem> items;
  collectUiDrawList(world, items);
  Picture full;
  for (size_t index = 0; index < items.size(); ++index) {
    const UiDrawItem& item = items[index];
    if (!item.graphic || item.graphic->kind() != GraphicKind::Text || below(root, &objectOf(item))) continue;
    const auto& text = static_cast<const Text&>(*item.graphic);
    if (item.alpha <= kSeen || text.drawColor().a <= kSeen || blank(text)) continue;
    const UiRect t = item.rect->screenBounds();
    for (size_t j = 0; j < items.size(); ++j) {
      if (j == index) continue;
      const UiDrawItem& c = items[j];
      if (!c.graphic || c.graphic->kind() != GraphicKind::Image || !below(root, &objectOf(c))) continue;
      const auto& image = static_cast<const Image&>(*c.graphic);
      if (image.shape != ImageShape::Rect && image.shape != ImageShape::RoundedRect) continue;
      // The limit is lower than the 0.5 used for covers, because a half-transparent card is just
      // what lets text show through.
      if (c.alpha * image.drawColor().a < 0.3f) continue;
      const UiRect b = c.rect->screenBounds();
      // On a 720 x 1280 screen this leaves out images of about 737280 pixels and more.
      if (b.size.x * b.size.y >= 0.8f * screen.x * screen.y) continue;  // a veil, not a card
      const float inset = 0.3f * image.cornerRadius * glm::length(Vec2(c.toScreen[0])) + 2;
      const UiRect inner{{b.min.x + inset, b.min.y + inset}, {b.size.x - 2 * inset, b.size.y - 2 * inset}};
      const float x0 = std::max(inner.min.x, t.min.x), y0 = std::max(inner.min.y, t.min.y);
      const float x1 = std::min(inner.max().x, t.max().x), y1 = std::min(inner.max().y, t.max().y);
      if (x1 - x0 < 4 || y1 - y0 < 4) continue;
      if (j < index) {
        // The card was drawn first: the other screen's text sits on top of it.
        out.push_back(fmt::format("text {} \"{}\" of another screen is drawn over the card {}",
                                  objectOf(item).name(), text.text(), pathBelow(root, objectOf(c))));
        break;
      }
      // The full frame is drawn on first need and kept for later texts; an empty Picture has width
      // 0.
      if (full.width() == 0) full = gl.draw(world, w, h);
      const GameObject* textObj = &objectOf(item);
      const Picture without = gl.draw(world, w, h, [&](const UiDrawItem& i) { return &objectOf(i) == textObj; });
      const PixelBox box = pixelsOf({{x0, y0}, {x1 - x0, y1 - y0}}, w, h);
      const int shows = differing(full, without, box);
      // The limit grows with the area: an overlap of 100 x 40 pixels allows 10 changed pixels, and
      // small ones allow 4.
      if (shows > std::max(4, box.area() / 400))
        out.push_back(fmt::format("text {} \"{}\" of another screen shows through the card {} ({} pixels)",
                                  textObj->name(), text.text(), pathBelow(root, objectOf(c)), shows));
      // The first card that overlaps enough settles the matter, so a text gives at most one
      // finding.
      break;
    }
  }
  return out;
}

// Proves by drawing that the screen, its texts and its panels reach the picture. `texts` should
// come from visibleTexts for the same world, root and screen size, as their ink boxes are used as
// pixel regions here.
std::vector<std::string> pixelFindings(World& world, const GameObject& root, Vec2 screen,
                                       const std::vector<TextBox>& texts, GlTarget& gl) {
  std::vector<std::string> out;
  const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
  auto draw = [&](const GlTarget::Hide& hide) { return gl.draw(world, w, h, hide); };
  const Picture full = draw({});
  // A failed draw gives an empty picture, and the comparisons below need one of full size, so the
  // check ends with this single finding.
  if (full.width() != w || full.height() != h) {
    out.push_back(fmt::format("the frame could not be drawn and read back at {} x {}", w, h));
    return out;
  }

  // The screen as a whole.
  const Picture bare = draw([&](const UiDrawItem& i) { return below(root, &objectOf(i)); });
  const PixelBox all{0, 0, w, h};
  const int drawn = differing(full, bare, all);
  // One pixel in 500: a 720 x 1280 screen has to change at least 1843 pixels.
  if (drawn < all.area() / 500)
    out.push_back(fmt::format("the screen draws almost nothing: {} pixels of {}", drawn, all.area()));

  // Every visible text puts ink where its layout says.
  const Picture noTexts = draw([&](const UiDrawItem& i) {
    return i.graphic->kind() == GraphicKind::Text && below(root, &objectOf(i));
  });
  for (const TextBox& t : texts) {
    const PixelBox box = pixelsOf(t.ink, w, h);
    const int inked = differing(full, noTexts, box);
    // Glyphs fill a small part of their bounds, so 4% is enough: a box of 200 x 30 needs 240
    // pixels, and a tiny one needs 8.
    const int needed = std::max(8, box.area() / 25);
    if (inked < needed)
      out.push_back(fmt::format("text {} \"{}\" shows {} inked pixels in its {} bounds (at least {} expected)", t.path,
                                t.text, inked, rectText(t.ink), needed));
  }

  // Panels: visible images with something visible drawn over them.
  std::vector<UiDrawItem> items;
  collectUiDrawList(world, items);
  auto seen = [](const UiDrawItem& i) {
    if (!i.graphic || i.alpha <= kSeen || i.graphic->drawColor().a <= kSeen) return false;
    if (i.graphic->kind() == GraphicKind::Image) {
      const auto& image = static_cast<const Image&>(*i.graphic);
      if (image.fillMethod != FillMethod::None && image.fillAmount() <= 0.001f) return false;
    } else if (i.graphic->kind() == GraphicKind::Text && blank(static_cast<const Text&>(*i.graphic))) {
      return false;
    }  // a model view shows its models
    return true;
  };
  // Small images such as icons are not treated as panels: on 720 x 1280 the limit is about 3686
  // pixels.
  const float minArea = screen.x * screen.y * 0.004f;
  for (size_t index = 0; index < items.size(); ++index) {
    const UiDrawItem& item = items[index];
    if (!item.graphic || item.graphic->kind() != GraphicKind::Image || !below(root, &objectOf(item))) continue;
    if (!seen(item)) continue;
    const GameObject& panel = objectOf(item);
    const UiRect bounds = item.rect->screenBounds();
    if (bounds.size.x * bounds.size.y < minArea) continue;
    const auto& image = static_cast<const Image&>(*item.graphic);
    const float px = glm::length(Vec2(item.toScreen[0]));
    // Clear of the rounded corners and the border's anti-aliased edge.
    const PixelBox region = pixelsOf(bounds, w, h, 0.3f * image.cornerRadius * px + 2);
    if (region.area() <= 0) continue;
    const UiRect inside{{static_cast<float>(region.x0), static_cast<float>(region.y0)},
                        {static_cast<float>(region.x1 - region.x0), static_cast<float>(region.y1 - region.y0)}};
    // A panel without visible content over its inner region has nothing to compare, and one
    // covered later is not on show; both are skipped before the costly extra draws.
    const bool carries = std::any_of(items.begin(), items.end(), [&](const UiDrawItem& i) {
      return seen(i) && strictlyBelow(panel, &objectOf(i)) && i.rect->screenBounds().overlaps(inside);
    });
    if (!carries || hiddenLater(items, index, inside)) continue;
    const std::string name = pathBelow(root, panel);
    // Hides what is on the panel but keeps the panel, so the difference from the full frame is its
    // content.
    const Picture without = draw([&](const UiDrawItem& i) { return strictlyBelow(panel, &objectOf(i)); });
    const int shown = differing(full, without, region);
    if (shown < 30)
      out.push_back(fmt::format("panel {} {}: what is on it changes only {} of its {} pixels", name,
                                rectText(bounds), shown, region.area()));
    // The panel itself shows (its fill or at least its border), unless it is a faint veil.
    if (item.alpha * image.drawColor().a >= 0.3f) {
      // Here `below` takes the panel away too. Comparing with `without`, not with the full frame,
      // isolates the panel's own pixels from those of its content.
      const Picture gone = draw([&](const UiDrawItem& i) { return below(panel, &objectOf(i)); });
      const int own = differing(without, gone, region);
      // A fiftieth is low enough for a panel that shows little more than a border: a region of 300
      // x 200 needs 1200 pixels, and a small one needs 30.
      const int needed = std::max(30, region.area() / 50);
      if (own < needed)
        out.push_back(fmt::format("panel {} {} itself draws only {} of its {} pixels (at least {} expected)", name,
                                  rectText(bounds), own, region.area(), needed));
    }
  }
  return out;
}

}  // namespace screensrender
