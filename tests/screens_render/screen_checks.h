// What a finished screen must look like on the screen it was laid out for, as findings (one
// readable line each; none means the screen passes):
//  - every visible text fits its rectangle at its font size, laid out by the renderer's own text
//    layout with the renderer's font atlas: the widest line and every single word fit the rect's
//    width, all lines its height; its glyphs stay on the screen, and no panel or shape of the
//    screen is drawn over part of them;
//  - no two visible texts of the screen overlap (their inked bounds, in screen pixels);
//  - the screen draws something, every panel on show (an image with something visible drawn
//    over it) shows itself and what is drawn over it, and every visible text puts ink on the screen —
//    each judged by rendering the frame with and without the parts in question.
#pragma once

#include "engine/core/math.h"
#include "engine/render/text/glyph_atlas.h"
#include "engine/ui/rect_transform.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Text;
class World;
}  // namespace engine

namespace screensrender {

class GlTarget;

// One visible text as the renderer draws it.
struct TextBox {
  std::string path;     // below the screen's root
  std::string text;     // as written, markup included
  float fontPx = 0;     // font size in screen pixels
  engine::render::FontStyle style = engine::render::FontStyle::Regular;
  engine::Vec2 box;     // its rectangle in screen pixels
  engine::Vec2 needed;  // the laid-out text's widest line and all lines' height
  float widestWord = 0;
  int lines = 0;
  engine::UiRect ink;   // inked bounds in screen pixels (origin bottom left)
  engine::UiRect clip;  // scissor in screen pixels; size < 0: none
  std::string underPath;  // a shape drawn after the text over part of its ink ("": none)
  engine::UiRect under;
  const engine::Text* component = nullptr;
};

// The visible texts below `root` (inactive objects, disabled or transparent texts, blank strings
// and texts under a transparent canvas group are not drawn, texts under a veil or card drawn
// over them are not on show: neither is checked).
std::vector<TextBox> visibleTexts(engine::World& world, const engine::GameObject& root, engine::Vec2 screen,
                                  engine::render::GlyphAtlas& atlas);

// Texts that do not fit their rectangles, leave the screen or their clip, or lie partly under a
// shape drawn after them.
std::vector<std::string> fitFindings(const std::vector<TextBox>& texts, engine::Vec2 screen);
// Pairs of texts whose inked bounds overlap.
std::vector<std::string> overlapFindings(const std::vector<TextBox>& texts);

// The pixel checks.
std::vector<std::string> pixelFindings(engine::World& world, const engine::GameObject& root,
                                       engine::Vec2 screen, const std::vector<TextBox>& texts, GlTarget& gl);

// Texts drawn below one of `managers` (the screen managers' objects) that belong to no screen of
// `loaded`: what a screen that closed left on show.
std::vector<std::string> strayTextFindings(engine::World& world, const std::vector<const engine::GameObject*>& managers,
                                           const std::vector<const engine::GameObject*>& loaded);

// Texts of other screens over a card of `root` (a panel smaller than the screen): drawn on top of
// it, or drawn under it and still showing through, judged by rendering the frame with and
// without each text.
std::vector<std::string> showThroughFindings(engine::World& world, const engine::GameObject& root, engine::Vec2 screen,
                                             GlTarget& gl);

// "Card/Title" for an object below the root ("" for the root itself).
std::string pathBelow(const engine::GameObject& root, const engine::GameObject& obj);

}  // namespace screensrender
