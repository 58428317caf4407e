// A UI image: a colour and a shape drawn by the renderer (rect, rounded rect, circle, a named
// icon or a named sprite), an optional two-colour gradient and border, and a fill that shows
// only part of it (horizontal, vertical or radial, by amount and origin).
#pragma once

#include "engine/ui/graphic.h"

#include <string>

namespace engine {

enum class ImageShape { Rect, RoundedRect, Circle, Icon, Sprite };
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
enum class GradientDirection { Vertical, Horizontal };

// Fill origins per method. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
// Radial360: 0 bottom, 1 right, 2 top, 3 left.
enum FillOrigin : int {
  kFillOriginLeft = 0, kFillOriginRight = 1,
  kFillOriginBottom = 0, kFillOriginTop = 1,
  kRadialBottom = 0, kRadialRight = 1, kRadialTop = 2, kRadialLeft = 3,
};

class Image : public Graphic {
 public:
  ImageShape shape = ImageShape::Rect;
  float cornerRadius = 0;  // RoundedRect, canvas units
  float borderWidth = 0;   // 0: no border
  Color borderColor = Color::black();
  // With a gradient the shape runs from `color` (bottom or left) to `gradientColor`.
  bool gradient = false;
  Color gradientColor = Color::white();
  GradientDirection gradientDirection = GradientDirection::Vertical;
  std::string icon;            // Icon: the renderer's icon name ("coin", "back", ...)
  std::string sprite;          // Sprite: a sprite name
  std::string overrideSprite;  // set by a button's sprite-swap state; wins over `sprite` when set
  bool preserveAspect = false;

  FillMethod fillMethod = FillMethod::None;
  int fillOrigin = 0;
  bool fillClockwise = true;  // Radial360
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float v) { fillAmount_ = v < 0 ? 0 : (v > 1 ? 1 : v); }  // kept in 0..1

  const std::string& activeSprite() const { return overrideSprite.empty() ? sprite : overrideSprite; }
  GraphicKind kind() const override { return GraphicKind::Image; }

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
