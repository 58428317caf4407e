// The engine's own element keys of UI templates (see content/ui/FORMAT.md).
#include "engine/ui/model_view.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/effects.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_template.h"

namespace engine {

using json = nlohmann::json;
using F = UiFields;

namespace {

// Settings shared by every selectable control; references are linked once the tree exists.
struct SelectableSettings {
  // These defaults are what a control gets when its template names none of the shared settings: it
  // can be used, it tints by colour and it navigates automatically.
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  // Starts from ColorBlock's own defaults. parseSelectable hands each of them back as the
  // fallback, so a template that sets just "pressed" keeps the other colours.
  ColorBlock colors;
  SpriteState sprites;
  NavigationMode navMode = NavigationMode::Automatic;
  // Paths of the neighbouring controls, still as text: at load there are no objects to point to,
  // so applySelectable resolves them for each spawned instance.
  std::string up, down, left, right;
  // Whether the template named that neighbour. The flag decides if the path beside it is looked
  // up, so a missing entry needs no special path value.
  bool hasUp = false, hasDown = false, hasLeft = false, hasRight = false;
  std::string targetGraphic;
  bool hasTargetGraphic = false;
};

// Must list the same keys that parseSelectable reads from the control itself. A key read there but
// missing here would be reported by allowControl as unknown on the button, toggle, slider and
// input field alike.
const char* const kSelectableKeys[] = {"interactable", "transition", "colors", "sprites", "navigation", "targetGraphic"};

bool isSelectableKey(const std::string& k) {
  for (const char* s : kSelectableKeys)
    if (k == s) return true;
  return false;
}

// Checks the members of a control: its own plus the selectable ones.
void allowControl(const json& v, const std::string& field, const F& f, std::initializer_list<const char*> own) {
  // The object check comes first because it.key() below is valid only while iterating a JSON
  // object, not an array or a plain value.
  f.object(v, field);
  for (auto it = v.begin(); it != v.end(); ++it) {
    // Shared keys are accepted by name here; the members inside "colors", "sprites" and
    // "navigation" are checked by parseSelectable, which each control calls next.
    if (isSelectableKey(it.key())) continue;
    bool known = false;
    for (const char* k : own)
      if (it.key() == k) known = true;
    // Reports the full path of the offending key. For a button, "onClick" matches the own list and
    // "colors" the shared one, while a misspelt "onClik" matches neither and fails here.
    if (!known) f.fail(F::join(field, it.key()), "unknown field");
  }
}

// Load-time half of the shared settings: it reads and checks the JSON once and touches no game
// object. The result is captured by value in the control's spawner, and applySelectable replays it
// on each spawned control.
SelectableSettings parseSelectable(const json& v, const std::string& field, UiLoadContext& ctx) {
  const F& f = ctx.fields;
  SelectableSettings s;
  s.interactable = f.boolean(v, field, "interactable", true);
  // The presence test is needed before v["transition"]: operator[] on a const json object has
  // undefined behaviour for a missing key. The same guard stands before the other direct lookups
  // of optional keys in these parsers.
  if (F::has(v, "transition"))
    s.transition = f.choice<Transition>(v["transition"], F::join(field, "transition"),
                                        {{"none", Transition::None},
                                         {"colorTint", Transition::ColorTint},
                                         {"spriteSwap", Transition::SpriteSwap}});
  if (F::has(v, "colors")) {
    std::string cf = F::join(field, "colors");
    const json& c = v["colors"];
    f.allowOnly(c, cf, {"normal", "highlighted", "pressed", "selected", "disabled", "multiplier", "fadeDuration"});
    // The current value doubles as the fallback, so an omitted colour, multiplier or fade time
    // stays at the ColorBlock default rather than becoming zero.
    s.colors.normalColor = f.color(c, cf, "normal", s.colors.normalColor);
    s.colors.highlightedColor = f.color(c, cf, "highlighted", s.colors.highlightedColor);
    s.colors.pressedColor = f.color(c, cf, "pressed", s.colors.pressedColor);
    s.colors.selectedColor = f.color(c, cf, "selected", s.colors.selectedColor);
    s.colors.disabledColor = f.color(c, cf, "disabled", s.colors.disabledColor);
    s.colors.colorMultiplier = f.number(c, cf, "multiplier", s.colors.colorMultiplier);
    s.colors.fadeDuration = f.number(c, cf, "fadeDuration", s.colors.fadeDuration);
  }
  if (F::has(v, "sprites")) {
    std::string sf = F::join(field, "sprites");
    const json& c = v["sprites"];
    f.allowOnly(c, sf, {"highlighted", "pressed", "selected", "disabled"});
    s.sprites.highlightedSprite = f.text(c, sf, "highlighted", "");
    s.sprites.pressedSprite = f.text(c, sf, "pressed", "");
    s.sprites.selectedSprite = f.text(c, sf, "selected", "");
    s.sprites.disabledSprite = f.text(c, sf, "disabled", "");
  }
  if (F::has(v, "navigation")) {
    std::string nf = F::join(field, "navigation");
    const json& n = v["navigation"];
    // Shared by the two spellings of navigation below, so the short and the long form accept the
    // same mode names; mf is the path to report for the form in use.
    auto mode = [&](const json& m, const std::string& mf) {
      return f.choice<NavigationMode>(m, mf,
                                      {{"none", NavigationMode::None},
                                       {"horizontal", NavigationMode::Horizontal},
                                       {"vertical", NavigationMode::Vertical},
                                       {"automatic", NavigationMode::Automatic},
                                       {"explicit", NavigationMode::Explicit}});
    };
    // Short form: "navigation": "none" sets the mode alone and leaves all four neighbour flags
    // false.
    if (n.is_string()) {
      s.navMode = mode(n, nf);
    } else {
      f.allowOnly(n, nf, {"mode", "up", "down", "left", "right"});
      // Naming neighbours without a mode implies explicit navigation: {"up": "..."} gives
      // Explicit, whereas leaving out "navigation" altogether keeps Automatic from the struct.
      s.navMode = F::has(n, "mode") ? mode(n["mode"], F::join(nf, "mode")) : NavigationMode::Explicit;
      // The single = is intended: it stores the presence flag and tests it in one step, so flag
      // and path cannot disagree. The next three lines and "targetGraphic" work the same way.
      if ((s.hasUp = F::has(n, "up"))) s.up = ctx.path(n["up"], F::join(nf, "up"));
      if ((s.hasDown = F::has(n, "down"))) s.down = ctx.path(n["down"], F::join(nf, "down"));
      if ((s.hasLeft = F::has(n, "left"))) s.left = ctx.path(n["left"], F::join(nf, "left"));
      if ((s.hasRight = F::has(n, "right"))) s.right = ctx.path(n["right"], F::join(nf, "right"));
    }
  }
  if ((s.hasTargetGraphic = F::has(v, "targetGraphic")))
    s.targetGraphic = ctx.path(v["targetGraphic"], F::join(field, "targetGraphic"));
  return s;
}

// Spawn-time half of the shared settings. Plain values are set at once; links to other objects
// wait in ctx.defer, because a path may name an element that has not been created yet when this
// control is built.
void applySelectable(Selectable& sel, const SelectableSettings& s, UiInstanceContext& ctx) {
  sel.setInteractable(s.interactable);
  sel.transition = s.transition;
  sel.colors = s.colors;
  sel.spriteState = s.sprites;
  sel.navigation.mode = s.navMode;
  // The deferred step holds a Ref instead of the raw pointer, so it can notice that the control
  // has gone in the meantime and do nothing.
  Ref<Selectable> self(&sel);
  // The settings are copied into the closure, but ctx is held by reference. The instance context
  // must therefore still be alive when its deferred steps run.
  ctx.defer([self, s, &ctx] {
    Selectable* me = self.get();
    if (!me) return;
    // Turns a path into a control: null when the template named no neighbour or the path resolves
    // to no object.
    auto find = [&](bool has, const std::string& path) -> Selectable* {
      GameObject* o = has ? ctx.resolve(path) : nullptr;
      return o ? o->getComponent<Selectable>() : nullptr;
    };
    // All four links are written whatever the mode is, so a neighbour the template leaves out ends
    // up null instead of keeping an earlier value.
    me->navigation.selectOnUp = find(s.hasUp, s.up);
    me->navigation.selectOnDown = find(s.hasDown, s.down);
    me->navigation.selectOnLeft = find(s.hasLeft, s.left);
    me->navigation.selectOnRight = find(s.hasRight, s.right);
    // Unlike the neighbours, targetGraphic is left as it was when the template gives no path or
    // the path does not resolve.
    if (s.hasTargetGraphic)
      if (GameObject* o = ctx.resolve(s.targetGraphic)) me->targetGraphic = o->getComponent<Graphic>();
  });
}

// Resolves a path to a component for the controls' deferred links; an unresolved path gives an
// empty Ref. Call it from a deferred step, when the elements the path may name have been created.
// T has to be spelled out, since no argument reveals it.
template <typename T>
Ref<T> componentAt(UiInstanceContext& ctx, const std::string& path) {
  GameObject* o = ctx.resolve(path);
  return o ? Ref<T>(o->getComponent<T>()) : Ref<T>();
}

// Shows the pattern the parsers here share: check the keys, read and validate values at load, then
// return a spawner that holds them by value. The spawner does not go back to the JSON, so one
// parsed template can build several instances.
UiSpawner parseCanvas(const json& v, const std::string& field, UiLoadContext& ctx) {
  const F& f = ctx.fields;
  f.allowOnly(v, field, {"sortingOrder", "renderMode", "planeDistance", "overrideSorting", "scaleMode",
                         "referenceResolution", "match", "scaleFactor"});
  // A scratch canvas, attached to no object. Its member initialisers supply the defaults for
  // render mode, plane distance, scale mode, reference resolution and match, so those are not
  // repeated here.
  Canvas wanted;
  wanted.sortingOrder = f.integer(v, field, "sortingOrder", 0);
  if (F::has(v, "renderMode"))
    wanted.renderMode = f.choice<RenderMode>(v["renderMode"], F::join(field, "renderMode"),
                                           {{"overlay", RenderMode::ScreenSpaceOverlay},
                                            {"camera", RenderMode::ScreenSpaceCamera}});
  wanted.planeDistance = f.number(v, field, "planeDistance", wanted.planeDistance);
  wanted.overrideSorting = f.boolean(v, field, "overrideSorting", false);
  if (F::has(v, "scaleMode"))
    wanted.scaleMode = f.choice<ScaleMode>(v["scaleMode"], F::join(field, "scaleMode"),
                                         {{"scaleWithScreenSize", ScaleMode::ScaleWithScreenSize},
                                          {"constantPixelSize", ScaleMode::ConstantPixelSize}});
  wanted.referenceResolution = f.vec2(v, field, "referenceResolution", wanted.referenceResolution);
  // Both sides must be above zero: 1920 by 0 is reported because of its height. The test also
  // covers the default, since it runs on the final value.
  if (wanted.referenceResolution.x <= 0 || wanted.referenceResolution.y <= 0)
    f.fail(F::join(field, "referenceResolution"), "must be positive");
  wanted.matchWidthOrHeight = f.number(v, field, "match", wanted.matchWidthOrHeight);
  // Both ends are allowed: 0 and 1 pass, 1.2 is reported.
  if (wanted.matchWidthOrHeight < 0 || wanted.matchWidthOrHeight > 1) f.fail(F::join(field, "match"), "lies in 0..1");
  wanted.constantScaleFactor = f.number(v, field, "scaleFactor", 1);
  if (wanted.constantScaleFactor <= 0) f.fail(F::join(field, "scaleFactor"), "must be positive");
  // Copied out into plain values so that the [=] closure below captures these and not the scratch
  // component itself.
  int order = wanted.sortingOrder;
  RenderMode mode = wanted.renderMode;
  float plane = wanted.planeDistance;
  bool over = wanted.overrideSorting;
  ScaleMode scale = wanted.scaleMode;
  Vec2 ref = wanted.referenceResolution;
  float match = wanted.matchWidthOrHeight, factor = wanted.constantScaleFactor;
  return [=](GameObject& obj, UiInstanceContext&) {
    auto* c = obj.addComponent<Canvas>();
    c->sortingOrder = order;
    c->renderMode = mode;
    c->planeDistance = plane;
    c->overrideSorting = over;
    c->scaleMode = scale;
    c->referenceResolution = ref;
    c->matchWidthOrHeight = match;
    c->constantScaleFactor = factor;
  };
}

UiSpawner parseCanvasGroup(const json& v, const std::string& field, UiLoadContext& ctx) {
  const F& f = ctx.fields;
  f.allowOnly(v, field, {"alpha", "interactable", "blocksRaycasts", "ignoreParentGroups"});
  float alpha = f.number(v, field, "alpha", 1);
  // Fully transparent (0) and fully opaque (1) are both valid; the check is made at load, so the
  // spawner can assign alpha without testing it again.
  if (alpha < 0 || alpha > 1) f.fail(F::join(field, "alpha"), "lies in 0..1");
  bool inter = f.boolean(v, field, "interactable", true);
  bool blocks = f.boolean(v, field, "blocksRaycasts", true);
  bool ignore = f.boolean(v, field, "ignoreParentGroups", false);
  return [=](GameObject& obj, UiInstanceContext&) {
    auto* g = obj.addComponent<CanvasGroup>();
    g->alpha = alpha;
    g->interactable = inter;
    g->blocksRaycasts = blocks;
    g->ignoreParentGroups = ignore;
  };
}

UiSpawner parseImage(const json& v, const std::string& field, UiLoadContext& ctx) {
  const F& f = ctx.fields;
  f.allowOnly(v, field, {"color", "raycastTarget", "shape", "radius", "border", "borderColor", "gradient",
                         "gradientDirection", "icon", "sprite", "preserveAspect", "fill", "enabled"});
  // Gathers the settings in one copyable value, so the spawner captures just s. The color member
  // has no initialiser here and gets its value, white by default, in the first read below.
  struct ImageSettings {
    Color color;
    bool raycast = true, enabled = true, gradient = false, preserve = false, clockwise = true;
    ImageShape shape = ImageShape::Rect;
    float radius = 0, border = 0, amount = 1;
    Color borderColor = Color::black(), gradientColor = Color::white();
    GradientDirection dir = GradientDirection::Vertical;
    std::string icon, sprite;
    FillMethod fill = FillMethod::None;
    int origin = 0;
  } s;
  s.color = f.color(v, field, "color", Color::white());
  s.raycast = f.boolean(v, field, "raycastTarget", true);
  s.enabled = f.boolean(v, field, "enabled", true);
  s.icon = f.text(v, field, "icon", "");
  s.sprite = f.text(v, field, "sprite", "");
  // Naming an icon or a sprite is enough to choose the shape. The sprite test comes second, so
  // with both names given the sprite wins; an explicit "shape" then overrides either.
  if (!s.icon.empty()) s.shape = ImageShape::Icon;
  if (!s.sprite.empty()) s.shape = ImageShape::Sprite;
  if (F::has(v, "shape"))
    s.shape = f.choice<ImageShape>(v["shape"], F::join(field, "shape"),
                                   {{"rect", ImageShape::Rect},
                                    {"roundedRect", ImageShape::RoundedRect},
                                    {"circle", ImageShape::Circle},
                                    {"icon", ImageShape::Icon},
                                    {"sprite", ImageShape::Sprite}});
  // Checked after the shape is final, so it catches "shape": "icon" without an icon name. The
  // reverse is accepted: "shape": "rect" with an icon name stays a rectangle, and the name is
  // still copied to the image.
  if (s.shape == ImageShape::Icon && s.icon.empty()) f.fail(F::join(field, "icon"), "an icon image needs an icon name");
  if (s.shape == ImageShape::Sprite && s.sprite.empty())
    f.fail(F::join(field, "sprite"), "a sprite image needs a sprite name");
  s.radius = f.number(v, field, "radius", 0);
  s.border = f.number(v, field, "border", 0);
  if (s.radius < 0) f.fail(F::join(field, "radius"), "must not be negative");
  if (s.border < 0) f.fail(F::join(field, "border"), "must not be negative");
  s.borderColor = f.color(v, field, "borderColor", Color::black());
  // The key's presence switches the gradient on and its value is the second colour, the first
  // being "color". That is why the colour is read from the value itself, without a key or a
  // fallback.
  if (F::has(v, "gradient")) {
    s.gradient = true;
    s.gradientColor = f.color(v["gradient"], F::join(field, "gradient"));
  }
  if (F::has(v, "gradientDirection"))
    s.dir = f.choice<GradientDirection>(v["gradientDirection"], F::join(field, "gradientDirection"),
                                        {{"vertical", GradientDirection::Vertical},
                                         {"horizontal", GradientDirection::Horizontal}});
  s.preserve = f.boolean(v, field, "preserveAspect", false);
  if (F::has(v, "fill")) {
    std::string ff = F::join(field, "fill");
    const json& fl = v["fill"];
    f.allowOnly(fl, ff, {"method", "amount", "origin", "clockwise"});
    // The method has to be read before "origin", because it decides which origin names are valid
    // and which constants they stand for.
    s.fill = f.choice<FillMethod>(f.member(fl, ff, "method"), F::join(ff, "method"),
                                  {{"none", FillMethod::None},
                                   {"horizontal", FillMethod::Horizontal},
                                   {"vertical", FillMethod::Vertical},
                                   {"radial360", FillMethod::Radial360}});
    s.amount = f.number(fl, ff, "amount", 1);
    if (s.amount < 0 || s.amount > 1) f.fail(F::join(ff, "amount"), "lies in 0..1");
    if (F::has(fl, "origin")) {
      std::string of = F::join(ff, "origin");
      // Origins are plain ints whose meaning depends on the method: "left" becomes kFillOriginLeft
      // for a horizontal fill but kRadialLeft for a radial one, and "top" is not accepted for a
      // horizontal fill. Without "origin" the value stays 0.
      switch (s.fill) {
        case FillMethod::Horizontal:
          s.origin = f.choice<int>(fl["origin"], of, {{"left", kFillOriginLeft}, {"right", kFillOriginRight}});
          break;
        case FillMethod::Vertical:
          s.origin = f.choice<int>(fl["origin"], of, {{"bottom", kFillOriginBottom}, {"top", kFillOriginTop}});
          break;
        case FillMethod::Radial360:
          s.origin = f.choice<int>(fl["origin"], of,
                                   {{"bottom", kRadialBottom}, {"right", kRadialRight}, {"top", kRadialTop}, {"left", kRadialLeft}});
          break;
        // Reached by "method": "none" together with an origin; "none" without an origin is
        // accepted.
        case FillMethod::None: f.fail(of, "no origin without a fill method");
      }
    }
    s.clockwise = f.boolean(fl, ff, "clockwise", true);
  }
  return [s](GameObject& obj, UiInstanceContext&) {
    auto* img = obj.addComponent<Image>();
    img->color = s.color;
    img->raycastTarget = s.raycast;
    img->shape = s.shape;
    img->cornerRadius = s.radius;
    img->borderWidth = s.border;
    img->borderColor = s.borderColor;
    img->gradient = s.gradient;
    img->gradientColor = s.gradientColor;
    img->gradientDirection = s.dir;
    img->icon = s.icon;
    img->sprite = s.sprite;
    img->preserveAspect = s.preserve;
    img->fillMethod = s.fill;
    // The amount goes through the setter, unlike its neighbours, and was already checked to lie in
    // 0..1 at load.
    img->setFillAmount(s.amount);
    img->fillOrigin = s.origin;
    img->fillClockwise = s.clockwise;
    // Enabled is applied last, once the image has all its settings.
    img->setEnabled(s.enabled);
  };
}

UiSpawner parseText(const json& v, const std::string& field, UiLoadContext& ctx) {
  const F& f = ctx.fields;
  f.allowOnly(v, field, {"text", "fontSize", "color", "alignment", "fontStyle", "richText", "font", "lineSpacing",
                         "wrap", "raycastTarget", "enabled"});
  std::string text = f.text(v, field, "text", "");
  float size = f.number(v, field, "fontSize", 14);
  // Zero is rejected as well as negative sizes; a template that gives no size gets 14.
  if (size <= 0) f.fail(F::join(field, "fontSize"), "must be positive");
  Color color = f.color(v, field, "color", Color::white());
  TextAnchor align = TextAnchor::UpperLeft;
  // The choice reader takes no fallback, so the default is set beforehand and replaced only when
  // the key is present. The font style below follows the same scheme.
  if (F::has(v, "alignment"))
    align = f.choice<TextAnchor>(v["alignment"], F::join(field, "alignment"),
                                 {{"upperLeft", TextAnchor::UpperLeft},     {"upperCenter", TextAnchor::UpperCenter},
                                  {"upperRight", TextAnchor::UpperRight},   {"middleLeft", TextAnchor::MiddleLeft},
                                  {"middleCenter", TextAnchor::MiddleCenter}, {"middleRight", TextAnchor::MiddleRight},
                                  {"lowerLeft", TextAnchor::LowerLeft},     {"lowerCenter", TextAnchor::LowerCenter},
                                  {"lowerRight", TextAnchor::LowerRight}});
  FontStyle style = FontStyle::Normal;
  if (F::has(v, "fontStyle"))
    style = f.choice<FontStyle>(v["fontStyle"], F::join(field, "fontStyle"),
                                {{"normal", FontStyle::Normal},
                                 {"bold", FontStyle::Bold},
                                 {"italic", FontStyle::Italic},
                                 {"boldItalic", FontStyle::BoldItalic}});
  bool rich = f.boolean(v, field, "richText", true);
  std::string font = f.text(v, field, "font", "");
  float spacing = f.number(v, field, "lineSpacing", 1);
  bool wrap = f.boolean(v, field, "wrap", true);
  bool raycast = f.boolean(v, field, "raycastTarget", true);
  bool enabled = f.boolean(v, field, "enabled", true);
  return [=](GameObject& obj, UiInstanceContext&) {
    auto* t = obj.addComponent<Text>();
    // Text, size, style and rich text go through setters while the rest are plain fields; keep to
    // the setters here, so the component learns of those changes.
    t->setText(text);
    t->setFontSize(size);
    t->color = color;
    t->alignment = align;
    t->setFontStyle(style);
    t->setRichText(rich);
    t->font = font;
    t->lineSpacing = spacing;
    t->wrap = wrap;
    t->raycastTarget = raycast;
    t->setEnabled(enabled);
  };
}

// One parser for both Shadow and Outline, which works because the two offer the same members under
// the same names. An effect type without effectColor, effectDistance, useGraphicAlpha or
// setEnabled would not compile here.
template <typename Effect>
UiSpawner parseEffect(const json& v, const std::string& field, UiLoadContext& ctx) {
  const F& f = ctx.fields;
  f.allowOnly(v, field, {"color", "distance", "useGraphicAlpha", "enabled"});
  // Without settings the effect is half-transparent black, offset by 1 in x and -1 in y.
  Color color = f.color(v, field, "color", Color(0, 0, 0, 0.5f));
  Vec2 distance = f.vec2(v, field, "distance", Vec2(1, -1));
  bool useAlpha = f.boolean(v, field, "useGraphicAlpha", true);
  bool enabled = f.boolean(v, field, "enabled", true);
  return [=](GameObject& obj, UiInstanceContext&) {
    auto* e = obj.addComponent<Effect>();
    e->effectColor = color;
    e->effectDistance = distance;
    e->useGraphicAlpha = useAlpha;
    e->setEnabled(enabled);
  };
}

UiSpawner parseButton(const json& v, const std::string& field, UiLoadContext& ctx) {
  // The own list names only what the button adds; allowControl accepts the shared keys by itself.
  allowControl(v, field, ctx.fields, {"onClick"});
  SelectableSettings sel = parseSelectable(v, field, ctx);
  std::vector<UiBinding> onClick;
  // Without "onClick" the list stays empty and is still passed to bindUiEvent at spawn. The
  // bindings are parsed once here and shared by copy with each instance, whose context is supplied
  // at spawn.
  if (F::has(v, "onClick")) onClick = ctx.bindings(v["onClick"], F::join(field, "onClick"));
  return [=](GameObject& obj, UiInstanceContext& ictx) {
    auto* b = obj.addComponent<Button>();
    applySelectable(*b, sel, ictx);
    bindUiEvent(b->onClick, onClick, ictx);
  };
}

UiSpawner parseToggle(const json& v, const std::string& field, UiLoadContext& ctx) {
  const F& f = ctx.fields;
  allowControl(v, field, f, {"isOn", "graphic", "onValueChanged"});
  SelectableSettings sel = parseSelectable(v, field, ctx);
  bool on = f.boolean(v, field, "isOn", false);
  std::string graphic;
  bool hasGraphic = F::has(v, "graphic");
  if (hasGraphic) graphic = ctx.path(v["graphic"], F::join(field, "graphic"));
  std::vector<UiBinding> changed;
  if (F::has(v, "onValueChanged")) changed = ctx.bindings(v["onValueChanged"], F::join(field, "onValueChanged"));
  return [=](GameObject& obj, UiInstanceContext& ictx) {
    auto* t = obj.addComponent<Toggle>();
    applySelectable(*t, sel, ictx);
    // The initial state is set through the setter without notification and before the bindings are
    // attached, so building the tree does not count as a change by the user.
    t->setIsOnWithoutNotify(on);
    bindUiEvent(t->onValueChanged, changed, ictx);
    Ref<Toggle> self(t);
    if (hasGraphic)
      ictx.defer([self, graphic, &ictx, on] {
        if (!self) return;
        self->graphic = componentAt<Graphic>(ictx, graphic);
        self->setIsOnWithoutNotify(on);
      });
  };
}

UiSpawner parseSlider(const json& v, const std::string& field, UiLoadContext& ctx) {
  const F& f = ctx.fields;
  allowControl(v, field, f, {"value", "direction", "fillRect", "handleRect", "onValueChanged"});
  SelectableSettings sel = parseSelectable(v, field, ctx);
  float value = f.number(v, field, "value", 0);
  // The template value is a fraction of the slider's range: 0.25 passes, 25 is reported.
  if (value < 0 || value > 1) f.fail(F::join(field, "value"), "lies in 0..1");
  SliderDirection dir = SliderDirection::LeftToRight;
  if (F::has(v, "direction"))
    dir = f.choice<SliderDirection>(v["direction"], F::join(field, "direction"),
                                    {{"leftToRight", SliderDirection::LeftToRight},
                                     {"rightToLeft", SliderDirection::RightToLeft},
                                     {"bottomToTop", SliderDirection::BottomToTop},
                                     {"topToBottom", SliderDirection::TopToBottom}});
  std::string fill = F::has(v, "fillRect") ? ctx.path(v["fillRect"], F::join(field, "fillRect")) : "";
  std::string handle = F::has(v, "handleRect") ? ctx.path(v["handleRect"], F::join(field, "handleRect")) : "";
  // The flags keep "not given" apart from a given path, so the deferred step leaves an unnamed
  // rect untouched instead of clearing it.
  bool hasFill = F::has(v, "fillRect"), hasHandle = F::has(v, "handleRect");
  std::vector<UiBinding> changed;
  if (F::has(v, "onValueChanged")) changed = ctx.bindings(v["onValueChanged"], F::join(field, "onValueChanged"));
  return [=](GameObject& obj, UiInstanceContext& ictx) {
    auto* s = obj.addComponent<Slider>();
    applySelectable(*s, sel, ictx);
    // Direction is set before the value, so the slider already knows its orientation when the
    // value arrives.
    s->direction = dir;
    s->setValueWithoutNotify(value);
    bindUiEvent(s->onValueChanged, changed, ictx);
    Ref<Slider> self(s);
    // The context is captured by reference and the rest by value: the enclosing spawner's locals
    // are gone by the time this runs.
    ictx.defer([=, &ictx] {
      if (!self) return;
      if (hasFill) self->fillRect = componentAt<RectTransform>(ictx, fill);
      if (hasHandle) self->handleRect = componentAt<RectTransform>(ictx, handle);
      // Repeats the value now that the fill and handle rects are linked; the first call had no
      // rects from the template to work with.
      self->setValueWithoutNotify(value);
    });
  };
}

UiSpawner parseInputField(const json& v, const std::string& field, UiLoadContext& ctx) {
  const F& f = ctx.fields;
  allowControl(v, field, f, {"text", "textComponent", "placeholder", "characterLimit", "contentType", "onEndEdit",
                             "onValueChanged"});
  SelectableSettings sel = parseSelectable(v, field, ctx);
  std::string text = f.text(v, field, "text", "");
  int limit = f.integer(v, field, "characterLimit", 0);
  // 0 is both the default and the lowest value accepted.
  if (limit < 0) f.fail(F::join(field, "characterLimit"), "must not be negative");
  ContentType type = ContentType::Standard;
  if (F::has(v, "contentType"))
    type = f.choice<ContentType>(v["contentType"], F::join(field, "contentType"),
                                 {{"standard", ContentType::Standard},
                                  {"integerNumber", ContentType::IntegerNumber},
                                  {"decimalNumber", ContentType::DecimalNumber},
                                  {"alphanumeric", ContentType::Alphanumeric},
                                  {"name", ContentType::Name},
                                  {"emailAddress", ContentType::EmailAddress},
                                  {"password", ContentType::Password},
                                  {"pin", ContentType::Pin}});
  // Read before the paths, because the two lines below use these flags to decide whether the key
  // may be looked up.
  bool hasText = F::has(v, "textComponent"), hasPlaceholder = F::has(v, "placeholder");
  std::string textPath = hasText ? ctx.path(v["textComponent"], F::join(field, "textComponent")) : "";
  std::string placePath = hasPlaceholder ? ctx.path(v["placeholder"], F::join(field, "placeholder")) : "";
  std::vector<UiBinding> endEdit, changed;
  if (F::has(v, "onEndEdit")) endEdit = ctx.bindings(v["onEndEdit"], F::join(field, "onEndEdit"));
  if (F::has(v, "onValueChanged")) changed = ctx.bindings(v["onValueChanged"], F::join(field, "onValueChanged"));
  return [=](GameObject& obj, UiInstanceContext& ictx) {
    auto* in = obj.addComponent<InputField>();
    applySelectable(*in, sel, ictx);
    // Limit and content type are in place before the text is set, so the setter sees the field's
    // final rules and not the component's defaults.
    in->characterLimit = limit;
    in->contentType = type;
    in->setTextWithoutNotify(text);
    bindUiEvent(in->onEndEdit, endEdit, ictx);
    bindUiEvent(in->onValueChanged, changed, ictx);
    Ref<InputField> self(in);
    ictx.defer([=, &ictx] {
      if (!self) return;
      // Both links are optional and independent. The text is set again after them, since the first
      // call ran before the text component and placeholder were known.
      if (hasText) self->textComponent = componentAt<Text>(ictx, textPath);
      if (hasPlaceholder) self->placeholder = componentAt<Graphic>(ictx, placePath);
      self->setTextWithoutNotify(text);
    });
  };
}

UiSpawner parsePointerEvents(const json& v, const std::string& field, UiLoadContext& ctx) {
  ctx.fields.allowOnly(v, field, {"pressed", "released", "clicked"});
  // One list per event; a key that is left out leaves its list empty, so an element can react to a
  // press without handling release or click.
  std::vector<UiBinding> down, up, click;
  if (F::has(v, "pressed")) down = ctx.bindings(v["pressed"], F::join(field, "pressed"));
  if (F::has(v, "released")) up = ctx.bindings(v["released"], F::join(field, "released"));
  if (F::has(v, "clicked")) click = ctx.bindings(v["clicked"], F::join(field, "clicked"));
  return [=](GameObject& obj, UiInstanceContext& ictx) {
    auto* p = obj.addComponent<PointerEvents>();
    bindUiEvent(p->pressed, down, ictx);
    bindUiEvent(p->released, up, ictx);
    bindUiEvent(p->clicked, click, ictx);
  };
}

UiSpawner parseEventSystem(const json& v, const std::string& field, UiLoadContext& ctx) {
  // The empty list means the key takes no settings: it is written as an empty object, and any
  // member in it is reported.
  ctx.fields.allowOnly(v, field, {});
  return [](GameObject& obj, UiInstanceContext&) { obj.addComponent<EventSystem>(); };
}

}  // namespace

// Ties each template key to its parser and offers the methods that bindings can call by name. The
// key strings and method names are what templates are written against, so renaming one here breaks
// the templates that use it.
void registerBuiltinUiKeys(UiTemplateRegistry& r) {
  r.registerElementKey("canvas", 10, parseCanvas);
  r.registerElementKey("canvasGroup", 20, parseCanvasGroup);
  r.registerElementKey("image", 30, parseImage);
  r.registerElementKey("text", 31, parseText);
  // The effect type is picked by the template argument, so "shadow" and "outline" take the same
  // settings and differ only in the component they add.
  r.registerElementKey("shadow", 40, parseEffect<Shadow>);
  r.registerElementKey("outline", 41, parseEffect<Outline>);
  r.registerElementKey("button", 50, parseButton);
  r.registerElementKey("toggle", 51, parseToggle);
  r.registerElementKey("slider", 52, parseSlider);
  r.registerElementKey("inputField", 53, parseInputField);
  r.registerElementKey("pointerEvents", 60, parsePointerEvents);
  r.registerElementKey("eventSystem", 70, parseEventSystem);
  registerModelViewKey(r);

  // Methods of the engine's controls that templates can bind to.
  r.registerMethod("Button.press", [](GameObject& o, const UiArg&) {
    // The result tells whether the object had a Button to press; without one nothing happens and
    // the method returns false.
    auto* b = o.getComponent<Button>();
    if (b) b->press();
    return b != nullptr;
  });
  r.registerMethod("Toggle.setIsOn", [](GameObject& o, const UiArg& a) {
    auto* t = o.getComponent<Toggle>();
    // The type is tested first because std::get throws on a variant that holds another type. The
    // result reports only that the toggle exists: with a non-bool argument it keeps its state and
    // true is still returned.
    if (t && std::holds_alternative<bool>(a)) t->setIsOn(std::get<bool>(a));
    return t != nullptr;
  });
  r.registerMethod("Slider.setValue", [](GameObject& o, const UiArg& a) {
    auto* s = o.getComponent<Slider>();
    // Only an argument held as float is passed on. This uses setValue, not the variant without
    // notification that the spawner uses for the initial value.
    if (s && std::holds_alternative<float>(a)) s->setValue(std::get<float>(a));
    return s != nullptr;
  });
  r.registerMethod("GameObject.setActive", [](GameObject& o, const UiArg& a) {
    // Needs no component, since every target is a GameObject; hence the fixed true below, even
    // when the argument is not a bool and the active state is left alone.
    if (std::holds_alternative<bool>(a)) o.setActive(std::get<bool>(a));
    return true;
  });
}

}  // namespace engine
