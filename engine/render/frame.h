// One frame to draw, as plain data: the views, the light, the look of the place, meshes,
// particles, trails and the UI. A frame builder fills it from a world; renderers only read
// it. Its vectors keep their storage between frames, so steady play allocates nothing.
#pragma once

#include "engine/core/math.h"
#include "engine/render/text/text_layout.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/texture.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::render {

enum class Blend : uint8_t { Opaque, Alpha, Additive };
enum class Lighting : uint8_t { Lit, Unlit, RimLit };

// What a material means to the renderer.
struct Surface {
  Lighting lighting = Lighting::Lit;
  Blend blend = Blend::Opaque;
  bool doubleSided = false;
  bool receiveShadows = true;
  float cutoff = -1;  // >= 0: pixels with alpha below it are discarded
  Vec4 color{1, 1, 1, 1};
  TexturePtr texture;  // none: white
  Vec2 uvScale{1, 1};
  Vec2 uvOffset{0, 0};
  float glossiness = 0.35f;  // 0 matt .. 1 sharp highlight
  float specular = 0.15f;    // highlight strength
  Vec3 emission{0, 0, 0};
  Vec4 rimColor{1, 1, 1, 1};
  float rimWidth = 0;
  int queue = 0;  // drawing order, higher later: among opaque surfaces first, among transparent ones by it
};

struct MeshDraw {
  MeshPtr mesh;
  Surface surface;
  Mat4 model{1.0f};
  bool castShadows = true;
  uint32_t layerBit = 1;
};

enum class ClearMode : uint8_t { Color, Backdrop, DepthOnly, Nothing };

struct View {
  Mat4 cameraToWorld{1.0f};
  bool orthographic = false;
  float fieldOfView = 60;  // vertical, degrees
  float orthographicSize = 5;
  float nearClip = 0.3f, farClip = 1000;
  Vec4 viewport{0, 0, 1, 1};  // x, y, width, height in 0..1 of the target, from the bottom left
  Vec4 scissor{0, 0, 1, 1};   // the part of the target drawn into, same units (UI views)
  ClearMode clear = ClearMode::Color;
  Vec4 clearColor{0.19f, 0.30f, 0.47f, 1};
  uint32_t cullingMask = 0xffffffffu;
};

struct Light {
  bool present = false;
  Vec3 direction{0.3f, -1, 0.4f};  // the way the light travels
  Vec3 color{1, 1, 1};             // colour times intensity
  float shadowStrength = 0.5f;     // 0 no shadows .. 1 black
};

struct Environment {
  // A soft hemisphere ambient: light from the sky above, bounce from the ground below.
  Vec3 ambientSky{0.34f, 0.36f, 0.42f};
  Vec3 ambientGround{0.2f, 0.17f, 0.14f};
  bool fog = false;
  Vec3 fogColor{0.55f, 0.6f, 0.7f};
  float fogStart = 20, fogEnd = 80;
  // The backdrop behind everything for views that clear with it: a sky-to-stands gradient.
  Vec3 backdropTop{0.10f, 0.13f, 0.24f};
  Vec3 backdropHorizon{0.36f, 0.40f, 0.52f};
  Vec3 backdropBottom{0.16f, 0.13f, 0.12f};
  // Stadium lights and stands drawn into the backdrop (0 plain gradient .. 1 busy).
  float backdropDetail = 1;
  // The shadow map covers casters up to this far from the first view.
  float shadowDistance = 30;
};

// A camera-facing quad: one particle.
struct Billboard {
  Vec3 position{0, 0, 0};
  Vec2 size{1, 1};
  float rotation = 0;  // degrees, in the view plane
  Vec4 color{1, 1, 1, 1};
};

struct ParticleBatch {
  Blend blend = Blend::Alpha;
  TexturePtr texture;  // none: a soft round dot
  uint32_t first = 0, count = 0;  // into RenderFrame::billboards
  uint32_t layerBit = 1;
};

struct TrailVertex {
  Vec3 position{0, 0, 0};
  float width = 0.1f;
  Vec4 color{1, 1, 1, 1};
};

// A ribbon through its points, facing the camera; oldest point first.
struct TrailStrip {
  Blend blend = Blend::Alpha;
  TexturePtr texture;  // none: soft across its width
  uint32_t first = 0, count = 0;  // into RenderFrame::trailPoints
  uint32_t layerBit = 1;
};

enum class UiShape : uint8_t {
  Rect,      // rounded by cornerRadius
  Ellipse,
  Ring,      // an ellipse outline borderWidth thick
  Triangle,  // pointing up (rotate the quad for other directions)
  Check,
  Cross,
  Plus,
  Star,
  Heart,
  Pause,     // two bars
  Play,      // a triangle pointing right
  Gear,
  Arrow,     // pointing right
  Coin,      // a disc with an inner rim
  Lock,
  Home,
  Sound,     // a speaker
  Trophy,
  Gift,
};

enum class UiFill : uint8_t { None, Horizontal, Vertical, Radial90, Radial180, Radial360 };
enum class UiGradient : uint8_t { None, Vertical, Horizontal, Radial };

// A rectangle of the UI in its canvas's pixel space: corner (0,0) at `origin`, the others
// along axisX and axisY (so rotation and scale come for free).
struct UiQuad {
  Vec2 origin{0, 0}, axisX{1, 0}, axisY{0, 1};
  UiShape shape = UiShape::Rect;
  float cornerRadius = 0;  // pixels
  float borderWidth = 0;   // pixels, drawn inside the edge
  float softness = 0;      // pixels of blur at the edge (drop shadows under panels)
  Vec4 color{1, 1, 1, 1};
  Vec4 color2{1, 1, 1, 1};  // the gradient's far colour
  UiGradient gradient = UiGradient::None;
  Vec4 borderColor{0, 0, 0, 1};
  UiFill fill = UiFill::None;
  uint8_t fillOrigin = 0;  // Horizontal: 0 left 1 right; Vertical: 0 bottom 1 top; Radial: 0 bottom 1 right 2 top 3 left
  bool fillClockwise = true;
  float fillAmount = 1;
  TexturePtr texture;  // multiplies the colour (a sprite); none: the shape alone
  Vec4 uvRect{0, 0, 1, 1};
};

// A text box in canvas pixel space, laid out by the renderer: either a string (markup parsed
// when settings.richText) or characters already styled in RenderFrame::styledChars.
struct UiText {
  std::string_view text;  // must outlive the frame's drawing (the component's own string)
  bool styled = false;
  uint32_t firstChar = 0, charCount = 0;  // into styledChars when styled
  Vec2 origin{0, 0}, axisX{1, 0}, axisY{0, 1};  // the box; its size is the layout box
  TextLayoutSettings settings;
  bool shadow = false;
  Vec4 shadowColor{0, 0, 0, 0.5f};
  Vec2 shadowOffset{1.5f, -1.5f};  // pixels
  bool outline = false;
  Vec4 outlineColor{0, 0, 0, 1};
  float outlineWidth = 1.5f;  // pixels
};

// The layer bit of the models a UI element shows in its rect (engine/ui/model_view.h): only
// the UI's own views draw it; the scene's views and its shadow map leave it out.
inline constexpr uint32_t kUiModelLayerBit = 1u << 30;

struct UiItem {
  // View: a 3D view drawn at this point of the canvas's order, into its rect (uiViews).
  enum class Kind : uint8_t { Quad, Text, View } kind = Kind::Quad;
  uint32_t index = 0;  // into uiQuads, uiTexts or uiViews
  // Multiplies the item's alpha (the canvas groups above it).
  float alpha = 1;
  // Scissor in canvas pixels (x, y, width, height); width < 0: none.
  Vec4 clip{0, 0, -1, -1};
};

struct UiCanvas {
  int sortingOrder = 0;
  // Canvas pixels to clip space (an overlay canvas: glScreenPixels of the target).
  Mat4 pixelsToClip{1.0f};
  bool depthTest = false;  // world-space canvases sit in the scene
  uint32_t first = 0, count = 0;  // into uiItems, in drawing order
};

struct RenderFrame {
  int width = 0, height = 0;  // target pixels
  std::vector<View> views;    // in drawing order
  Light light;
  Environment environment;
  std::vector<MeshDraw> meshes;
  std::vector<Billboard> billboards;
  std::vector<ParticleBatch> particles;
  std::vector<TrailVertex> trailPoints;
  std::vector<TrailStrip> trails;
  std::vector<UiQuad> uiQuads;
  std::vector<UiText> uiTexts;
  std::vector<StyledChar> styledChars;
  std::vector<UiItem> uiItems;
  std::vector<UiCanvas> canvases;  // in sorting order
  // Views drawn inside the UI (model views), each clearing depth in its own rect; their
  // viewports may reach past the target, the UI item's clip (if any) and the target bound them.
  std::vector<View> uiViews;

  // Empties every list, keeping the storage.
  void clear();
  // Helpers for builders and tests: append one item to the last canvas.
  UiQuad& addQuad(float alpha = 1);
  UiText& addText(float alpha = 1);
  View& addView(float alpha = 1);
  UiCanvas& addCanvas(const Mat4& pixelsToClip, int sortingOrder = 0);
};

}  // namespace engine::render
