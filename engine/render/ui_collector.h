// Fills the UI part of a RenderFrame from a world's canvases (through the UI draw list):
// images become signed-distance quads (shapes, icons, sprites, fills, gradients, borders),
// texts become text boxes with their styled runs; shadow and outline effects come along;
// model views become 3D views drawn in their place of the order.
#pragma once

#include "engine/render/frame.h"
#include "engine/ui/draw_list.h"

#include <vector>

namespace engine {
class World;
class Image;
class Text;
class ModelView;
}  // namespace engine

namespace engine::render {

class UiCollector {
 public:
  // Appends a UiCanvas per run of items on the same canvas, in drawing order.
  void build(World& world, RenderFrame& frame);
  // Converts items already collected (tests, tools).
  void build(const std::vector<UiDrawItem>& items, Vec2 screenSize, RenderFrame& frame);

 private:
  void addImage(const UiDrawItem& item, const Image& image, RenderFrame& frame);
  void addText(const UiDrawItem& item, const Text& text, RenderFrame& frame);
  void addView(const UiDrawItem& item, const ModelView& view, Vec2 screenSize, RenderFrame& frame);
  std::vector<UiDrawItem> items_;
  Vec4 clip_{0, 0, -1, -1};
};

}  // namespace engine::render
