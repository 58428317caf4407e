/*
 * Translates the UI's draw list into the canvases, quads, texts and model views of a RenderFrame.
 * build() walks the items in order, opens a frame canvas whenever the item's canvas changes, and
 * passes each graphic on by its kind. Elements are described by an origin and two edge vectors in
 * screen pixels, so turned and scaled rects need no special case, while lengths such as borders
 * and font sizes go through pixelScale(). build() sets clip_ for the current canvas before the add
 * functions run, because addView() reads it for its scissor.
 */
#include "engine/render/ui_collector.h"

#include "engine/core/log.h"
#include "engine/render/clip_space.h"
#include "engine/render/icons.h"
#include "engine/render/sprites.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/model_view.h"
#include "engine/ui/text.h"

#include <set>
#include <string>

namespace engine::render {
namespace {

Vec4 toVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// A rect that may be turned: the screen position of its min corner and the vectors along its local
// x and y edges. The opposite corner is origin + ax + ay.
struct Corners {
  Vec2 origin, ax, ay;
};

Corners cornersOf(const UiDrawItem& item) {
  const UiRect& r = item.localRect;
  auto at = [&](Vec2 p) { return Vec2(item.toScreen * Vec4(p.x, p.y, 0, 1)); };
  Vec2 o = at(r.min);
  return {o, at({r.min.x + r.size.x, r.min.y}) - o, at({r.min.x, r.min.y + r.size.y}) - o};
}

// Canvas units to pixels along the element's x axis (canvas scale and object scale).
float pixelScale(const UiDrawItem& item) {
  return glm::length(Vec2(item.toScreen[0]));
}

// Mirrors first, then turns about the centre. Each axis keeps its length, so the icon's
// proportions survive and a rect that is not square covers a different area: with ax (40, 0) and
// ay (0, 20), one turn gives ax (0, 40) and ay (-20, 0), which is 20 wide and 40 high round the
// same centre.
void turn(Corners& c, const IconShape& icon) {
  if (icon.mirrored) {
    // Starting from the other end with ax reversed flips the picture while covering the same area.
    c.origin += c.ax;
    c.ax = -c.ax;
  }
  for (int k = 0; k < (icon.quarterTurns & 3); ++k) {
    Vec2 centre = c.origin + (c.ax + c.ay) * 0.5f;
    float w = glm::length(c.ax), h = glm::length(c.ay);
    if (w <= 0 || h <= 0) return;
    Vec2 ax = c.ay * (w / h), ay = -c.ax * (h / w);
    c.ax = ax;
    c.ay = ay;
    c.origin = centre - (ax + ay) * 0.5f;
  }
}

// The same item may be collected many times, so each distinct message is logged only once per run.
void warnOnce(const std::string& what) {
  static std::set<std::string> told;
  if (told.insert(what).second) log::warning(what);
}

TextAlignH alignH(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter: return TextAlignH::Center;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight: return TextAlignH::Right;
    default: return TextAlignH::Left;
  }
}

TextAlignV alignV(TextAnchor a) {
  switch (a) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight: return TextAlignV::Middle;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight: return TextAlignV::Bottom;
    default: return TextAlignV::Top;
  }
}

render::FontStyle fontOf(bool bold, bool italic) {
  // Relies on FontStyle's values: bold 1, italic 2, both 3.
  return static_cast<render::FontStyle>((bold ? 1 : 0) | (italic ? 2 : 0));
}

}  // namespace

void UiCollector::build(World& world, RenderFrame& frame) {
  collectUiDrawList(world, items_);
  // The canvases lay out for the input's screen size; the UI maps that onto the target.
  const Input& in = world.input();
  build(items_, {static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())}, frame);
}

void UiCollector::build(const std::vector<UiDrawItem>& items, Vec2 screenSize, RenderFrame& frame) {
  const Canvas* current = nullptr;
  // The UI was laid out for the screen size; map that onto whatever the target is.
  const Mat4 toClip = glScreenPixels(screenSize.x, screenSize.y);
  for (const UiDrawItem& item : items) {
    // Skipped before the canvas check, so a canvas with nothing visible adds none to the frame.
    if (!item.graphic || item.alpha <= 0) continue;
    // The second test is for a first item without a canvas, whose null equals the initial
    // `current`. Items of one canvas should be adjacent: returning to an earlier canvas opens a
    // new one.
    if (item.canvas != current || frame.canvases.empty()) {
      frame.addCanvas(toClip, item.canvas ? item.canvas->sortingOrder : 0);
      current = item.canvas;
      // A canvas drawn through a camera shows only inside that camera's part of the screen.
      clip_ = Vec4(0, 0, -1, -1);
      // The negative size set above means no clipping, and a viewport covering the whole screen
      // leaves it so. A viewport of (0.5, 0, 0.5, 1) on 1920 x 1080 gives the clip (960, 0, 960,
      // 1080).
      if (current && current->renderMode == RenderMode::ScreenSpaceCamera && current->camera) {
        const ViewportRect& v = current->camera->viewport;
        if (v.x > 0 || v.y > 0 || v.width < 1 || v.height < 1)
          clip_ = {v.x * screenSize.x, v.y * screenSize.y, v.width * screenSize.x, v.height * screenSize.y};
      }
    }
    // One graphic can add several quads, as an image with a shadow and an outline does; all that
    // come after this index get the clip.
    const size_t before = frame.uiItems.size();
    switch (item.graphic->kind()) {
      case GraphicKind::Image: addImage(item, static_cast<const Image&>(*item.graphic), frame); break;
      case GraphicKind::Text: addText(item, static_cast<const Text&>(*item.graphic), frame); break;
      case GraphicKind::ModelView:
        addView(item, static_cast<const ModelView&>(*item.graphic), screenSize, frame);
        break;
    }
    for (size_t i = before; i < frame.uiItems.size(); ++i) frame.uiItems[i].clip = clip_;
  }
}

void UiCollector::addImage(const UiDrawItem& item, const Image& image, RenderFrame& frame) {
  Corners c = cornersOf(item);
  const float px = pixelScale(item);
  UiQuad q;
  q.color = toVec4(image.drawColor());
  q.borderWidth = image.borderWidth * px;
  q.borderColor = toVec4(image.borderColor * image.tint);
  if (image.gradient) {
    q.gradient = image.gradientDirection == GradientDirection::Vertical ? UiGradient::Vertical : UiGradient::Horizontal;
    q.color2 = toVec4(image.gradientColor * image.tint);
  }
  switch (image.fillMethod) {
    case FillMethod::None: q.fill = UiFill::None; break;
    case FillMethod::Horizontal: q.fill = UiFill::Horizontal; break;
    case FillMethod::Vertical: q.fill = UiFill::Vertical; break;
    case FillMethod::Radial360: q.fill = UiFill::Radial360; break;
  }
  // Wraps the origin into 0..3.
  q.fillOrigin = static_cast<uint8_t>(image.fillOrigin & 3);
  q.fillClockwise = image.fillClockwise;
  q.fillAmount = image.fillAmount();
  switch (image.shape) {
    case ImageShape::Rect: q.shape = UiShape::Rect; break;
    case ImageShape::RoundedRect:
      q.shape = UiShape::Rect;
      q.cornerRadius = image.cornerRadius * px;
      break;
    case ImageShape::Circle: q.shape = UiShape::Ellipse; break;
    case ImageShape::Icon: {
      IconShape icon;
      if (!iconShape(image.icon, icon)) warnOnce("no icon named \"" + image.icon + "\"; drawing a disc");
      q.shape = icon.shape;
      turn(c, icon);
      break;
    }
    case ImageShape::Sprite: {
      q.shape = UiShape::Rect;
      q.cornerRadius = image.cornerRadius * px;
      const std::string& name = image.activeSprite();
      if (const Sprite* s = findSprite(name)) {
        q.texture = s->texture;
        q.uvRect = s->uvRect;
        if (image.preserveAspect && s->texture && s->texture->height() > 0) {
          // Aspect of the part of the texture in use: the left half of a 256 x 128 texture is 1.
          // In a 200 x 100 rect, w / h is 2, so ax shrinks by half and the picture becomes 100 x
          // 100 round the same centre.
          float aspect = static_cast<float>(s->texture->width()) * (s->uvRect.z - s->uvRect.x) /
                         (static_cast<float>(s->texture->height()) * (s->uvRect.w - s->uvRect.y));
          float w = glm::length(c.ax), h = glm::length(c.ay);
          if (w > 0 && h > 0) {
            Vec2 centre = c.origin + (c.ax + c.ay) * 0.5f;
            if (w / h > aspect) c.ax *= (h * aspect) / w;
            else c.ay *= (w / aspect) / h;
            c.origin = centre - (c.ax + c.ay) * 0.5f;
          }
        }
      } else if (!name.empty()) {
        // An empty name is a plain coloured rect and gives no warning.
        warnOnce("no sprite named \"" + name + "\"; drawing its colour");
      }
      break;
    }
  }
  // Taken only now, since an icon's turn or a sprite's aspect may have changed the corners.
  q.origin = c.origin;
  q.axisX = c.ax;
  q.axisY = c.ay;

  // Effects draw the same shape behind it: the shadow offset, the outline grown all round.
  auto effectQuad = [&](const GraphicEffect& e, bool grow) {
    // Copying q carries over its shape, corner radius and fill. With the texture dropped, the
    // effect of a sprite is its plain rect, not the picture's silhouette.
    UiQuad s = q;
    s.texture = nullptr;
    s.gradient = UiGradient::None;
    s.borderWidth = 0;
    Vec4 ec = toVec4(e.effectColor);
    if (e.useGraphicAlpha) ec.w *= q.color.w;
    s.color = ec;
    // Scaled with the element but not turned with it: a shadow falls in the same screen direction
    // whatever the rotation.
    Vec2 d = e.effectDistance * px;
    if (grow) {
      // The outline's width is the mean of both distances: (2, -4) at scale 1 gives 3 pixels. The
      // origin steps back by g and each axis grows by 2g, so the centre stays.
      float g = (std::fabs(d.x) + std::fabs(d.y)) * 0.5f;
      // A zero-length axis cannot be normalised, so a screen axis stands in for it.
      Vec2 ux = glm::length(s.axisX) > 0 ? glm::normalize(s.axisX) : Vec2(1, 0);
      Vec2 uy = glm::length(s.axisY) > 0 ? glm::normalize(s.axisY) : Vec2(0, 1);
      s.origin -= (ux + uy) * g;
      s.axisX += ux * (2 * g);
      s.axisY += uy * (2 * g);
      // Rounded corners widen with the outline, while square ones stay square.
      if (s.cornerRadius > 0) s.cornerRadius += g;
    } else {
      s.origin += d;
    }
    frame.addQuad(item.alpha) = s;
  };
  // Shadow, outline, then the image, so that the effects come behind it. q moves away last because
  // effectQuad copies from it.
  if (item.shadow) effectQuad(*item.shadow, false);
  if (item.outline) effectQuad(*item.outline, true);
  frame.addQuad(item.alpha) = std::move(q);
}

static_assert(kUiModelLayerBit == (1u << kModelViewLayer), "the renderer and the UI agree on the model layer");

void UiCollector::addView(const UiDrawItem& item, const ModelView& view, Vec2 screenSize, RenderFrame& frame) {
  if (!view.stage() || !view.stage()->activeInHierarchy() || screenSize.x <= 0 || screenSize.y <= 0) return;
  // The rect's bounds on screen (a turned or scaled rect is drawn into its bounding box).
  Corners c = cornersOf(item);
  // All four corners are compared, since after a turn any of them can be the lowest or leftmost.
  Vec2 mn = glm::min(glm::min(c.origin, c.origin + c.ax), glm::min(c.origin + c.ay, c.origin + c.ax + c.ay));
  Vec2 mx = glm::max(glm::max(c.origin, c.origin + c.ax), glm::max(c.origin + c.ay, c.origin + c.ax + c.ay));
  if (mx.x <= 0 || mx.y <= 0 || mn.x >= screenSize.x || mn.y >= screenSize.y) return;  // off screen
  if (mx.x - mn.x < 1 || mx.y - mn.y < 1) return;
  View& v = frame.addView(item.alpha);
  v.cameraToWorld = view.cameraToWorld();
  v.fieldOfView = view.fieldOfView;
  v.nearClip = view.nearClip;
  v.farClip = view.farClip;
  // Deliberately not cut to the screen: the whole rect stays the viewport and the scissor below
  // does the cutting, so a model partly off screen is not squeezed. A rect from x -100 to 300 on a
  // screen 1000 wide has viewport x -0.1 and width 0.4, but scissor x 0 and width 0.3.
  v.viewport = {mn.x / screenSize.x, mn.y / screenSize.y, (mx.x - mn.x) / screenSize.x, (mx.y - mn.y) / screenSize.y};
  v.clear = ClearMode::DepthOnly;
  v.cullingMask = kUiModelLayerBit;
  // Drawn only inside its rect, the canvas camera's part of the screen and the screen.
  Vec2 smn = glm::max(mn, Vec2(0)), smx = glm::min(mx, screenSize);
  if (clip_.z >= 0) {
    smn = glm::max(smn, Vec2(clip_.x, clip_.y));
    smx = glm::min(smx, Vec2(clip_.x + clip_.z, clip_.y + clip_.w));
  }
  // When the rect and the clip do not meet, the size would come out negative; this makes it zero.
  smx = glm::max(smx, smn);
  v.scissor = {smn.x / screenSize.x, smn.y / screenSize.y, (smx.x - smn.x) / screenSize.x, (smx.y - smn.y) / screenSize.y};
}

void UiCollector::addText(const UiDrawItem& item, const Text& text, RenderFrame& frame) {
  if (text.text().empty()) return;
  Corners c = cornersOf(item);
  const float px = pixelScale(item);
  const Color own = text.drawColor();
  UiText t;
  t.origin = c.origin;
  t.axisX = c.ax;
  t.axisY = c.ay;
  t.settings.fontSize = text.fontSize() * px;
  bool bold = text.fontStyle() == engine::FontStyle::Bold || text.fontStyle() == engine::FontStyle::BoldItalic;
  bool italic = text.fontStyle() == engine::FontStyle::Italic || text.fontStyle() == engine::FontStyle::BoldItalic;
  t.settings.style = fontOf(bold, italic);
  t.settings.color = toVec4(own);
  t.settings.alignH = alignH(text.alignment);
  t.settings.alignV = alignV(text.alignment);
  t.settings.wrap = text.wrap;
  t.settings.lineSpacing = text.lineSpacing;
  if (text.richText()) {
    // The UI parsed the markup already; its runs become styled characters.
    t.styled = true;
    // All texts of the frame share styledChars, so a text keeps a start index and a count; a
    // pointer would break when the vector grows.
    t.firstChar = static_cast<uint32_t>(frame.styledChars.size());
    for (const TextRun& r : text.runs()) {
      // A run without a colour tag takes the text's own colour. A tagged one keeps its colour but
      // has its alpha multiplied by the text's, 0.5 by 0.5 giving 0.25, so that the whole text
      // fades together.
      Vec4 color = r.colorFromMarkup ? toVec4(r.style.color) : toVec4(own);
      if (r.colorFromMarkup) color.w *= own.a;
      // Markup can add bold or italic to the text's own style but not remove it.
      render::TextStyle style{fontOf(r.style.bold || bold, r.style.italic || italic), r.style.size * px, color};
      decodeUtf8(r.text, style, frame.styledChars);
    }
    t.charCount = static_cast<uint32_t>(frame.styledChars.size()) - t.firstChar;
  } else {
    t.text = text.text();
    // The setting is on by default; without this, tags in a plain text would be applied instead of
    // shown.
    t.settings.richText = false;
  }
  // Unlike an image's effects, which become quads of their own, a text's shadow and outline travel
  // as settings on the one UiText.
  if (item.shadow) {
    t.shadow = true;
    t.shadowColor = toVec4(item.shadow->effectColor);
    if (item.shadow->useGraphicAlpha) t.shadowColor.w *= own.a;
    t.shadowOffset = item.shadow->effectDistance * px;
  }
  if (item.outline) {
    t.outline = true;
    t.outlineColor = toVec4(item.outline->effectColor);
    if (item.outline->useGraphicAlpha) t.outlineColor.w *= own.a;
    Vec2 d = item.outline->effectDistance * px;
    // The same mean of both distances as for an image's outline.
    t.outlineWidth = (std::fabs(d.x) + std::fabs(d.y)) * 0.5f;
  }
  frame.addText(item.alpha) = t;
}

}  // namespace engine::render
