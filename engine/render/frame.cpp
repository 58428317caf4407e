/*
 * Empties a frame for reuse and appends UI content to it. A quad, text or view goes into its own
 * list, with an item in uiItems holding its index there. The last canvas counts that item, so each
 * canvas covers one unbroken run and must be filled before the next is added.
 */
#include "engine/render/frame.h"

namespace engine::render {

void RenderFrame::clear() {
  views.clear();
  light = Light{};
  environment = Environment{};
  meshes.clear();
  billboards.clear();
  particles.clear();
  trailPoints.clear();
  trails.clear();
  uiQuads.clear();
  uiTexts.clear();
  styledChars.clear();
  uiItems.clear();
  canvases.clear();
  uiViews.clear();
}

UiCanvas& RenderFrame::addCanvas(const Mat4& pixelsToClip, int sortingOrder) {
  UiCanvas c;
  c.pixelsToClip = pixelsToClip;
  c.sortingOrder = sortingOrder;
  c.first = static_cast<uint32_t>(uiItems.size());
  canvases.push_back(c);
  return canvases.back();
}

UiQuad& RenderFrame::addQuad(float alpha) {
  // With no canvas yet, an identity one is made, so coordinates are then clip space.
  if (canvases.empty()) addCanvas(Mat4(1.0f));
  uiItems.push_back({UiItem::Kind::Quad, static_cast<uint32_t>(uiQuads.size()), alpha});
  ++canvases.back().count;
  // The reference holds only until the next addQuad, which may move the list.
  return uiQuads.emplace_back();
}

UiText& RenderFrame::addText(float alpha) {
  if (canvases.empty()) addCanvas(Mat4(1.0f));
  uiItems.push_back({UiItem::Kind::Text, static_cast<uint32_t>(uiTexts.size()), alpha});
  ++canvases.back().count;
  return uiTexts.emplace_back();
}

View& RenderFrame::addView(float alpha) {
  if (canvases.empty()) addCanvas(Mat4(1.0f));
  uiItems.push_back({UiItem::Kind::View, static_cast<uint32_t>(uiViews.size()), alpha});
  ++canvases.back().count;
  return uiViews.emplace_back();
}

}  // namespace engine::render
