/*
 * Teaches the UI template loader the GUI keys: items, animators, animations, behaviours and the
 * screen class. Work is split into two phases. At load, each parser checks its JSON, reports
 * errors with the path of the offending field, and returns a spawner holding the parsed values. At
 * instantiation, the spawner adds the component and copies those values in, leaving some
 * references to a deferred step. Screen classes come from a name registry that must hold a class
 * before a template naming it is parsed. RegisterGuiTemplateKinds installs the parsers and the
 * methods templates can call by name.
 */
#include "gui/gui_template_kinds.h"

#include "gui/curve_animations.h"
#include "gui/gui_animator.h"
#include "gui/gui_item_buttons_custom.h"
#include "gui/gui_items.h"
#include "gui/gui_items_manager.h"
#include "gui/gui_items_manager_extended.h"
#include "gui/ui_behaviours.h"

#include <map>

using json = nlohmann::json;
using F = engine::UiFields;
using engine::GameObject;
using engine::UiInstanceContext;
using engine::UiLoadContext;
using engine::UiSpawner;

namespace {

// What a screen class name stands for: the factory puts the component on the template root, and
// the fields parser handles the class's own JSON keys. The parser may be empty, in which case such
// keys are rejected.
struct ScreenClass {
  ScreenClassFactory factory;
  ScreenFieldsParser fields;
};

// The map is created on first use, so classes can be registered during static initialisation in
// any order without meeting an unconstructed map.
std::map<std::string, ScreenClass>& screenClasses() {
  static std::map<std::string, ScreenClass> classes;
  return classes;
}

// Finds a component on the object at a template path. The result is an empty reference both when
// the path leads to no object and when the object lacks the component, so callers need not tell
// the two apart.
template <typename T>
engine::Ref<T> componentAt(UiInstanceContext& ctx, const std::string& path) {
  GameObject* o = ctx.resolve(path);
  return o ? engine::Ref<T>(o->getComponent<T>()) : engine::Ref<T>();
}

// ---- "item" ---------------------------------------------------------------------------------

UiSpawner parseItem(const json& v, const std::string& field, UiLoadContext& ctx) {
  const F& f = ctx.fields;
  const json* desc = &v;
  json wrapped;
  // The short form "Button" is rewritten as {"kind": "Button"}, so everything below handles one
  // shape only. wrapped is declared outside this block because desc points to it for the rest of
  // the function.
  if (v.is_string()) {
    wrapped = json{{"kind", v}};
    desc = &wrapped;
  }
  const json& s = *desc;
  f.allowOnly(s, field, {"kind", "_GuiItemsManager", "_EffectColor", "_EffectDistance", "_Effect"});
  // In the short form there is no kind member in the file, so errors name the item field itself.
  std::string kindField = v.is_string() ? field : F::join(field, "kind");
  enum class Kind { Panel, Button, Text, Image, Toggle, InputField, Custom1, Custom2, Custom3, Custom4 };
  Kind kind = f.choice<Kind>(f.member(s, field, "kind"), kindField,
                             {{"Panel", Kind::Panel},
                              {"Button", Kind::Button},
                              {"Text", Kind::Text},
                              {"Image", Kind::Image},
                              {"Toggle", Kind::Toggle},
                              {"InputField", Kind::InputField},
                              {"ButtonCustom1", Kind::Custom1},
                              {"ButtonCustom2", Kind::Custom2},
                              {"ButtonCustom3", Kind::Custom3},
                              {"ButtonCustom4", Kind::Custom4}});
  const bool effectKind = kind == Kind::Custom1 || kind == Kind::Custom2;
  // A setting that the chosen kind would ignore is an error, not silently dropped. When both
  // fields are present, the colour is the one reported.
  if (!effectKind && (F::has(s, "_EffectColor") || F::has(s, "_EffectDistance")))
    f.fail(F::join(field, F::has(s, "_EffectColor") ? "_EffectColor" : "_EffectDistance"),
           "only ButtonCustom1 and ButtonCustom2 have an effect colour and distance");
  if (kind != Kind::Custom3 && F::has(s, "_Effect")) f.fail(F::join(field, "_Effect"), "only ButtonCustom3 has an effect");
  // Defaults equal those of the Custom1 and Custom2 classes, because the spawner overwrites the
  // members whether or not the template gives a value. Change them in both places.
  engine::Color color = f.color(s, field, "_EffectColor", engine::Color(0, 0, 0, 0.5f));
  engine::Vec2 distance = f.vec2(s, field, "_EffectDistance", engine::Vec2(1, -1));
  bool hasEffect = F::has(s, "_Effect");
  std::string effect = hasEffect ? ctx.path(s["_Effect"], F::join(field, "_Effect")) : "";
  // Items report to the screen at the template root unless told otherwise (null: to nobody).
  bool reportToNobody = F::has(s, "_GuiItemsManager") && s["_GuiItemsManager"].is_null();
  std::string managerPath;
  if (F::has(s, "_GuiItemsManager") && !reportToNobody)
    managerPath = ctx.path(s["_GuiItemsManager"], F::join(field, "_GuiItemsManager"));

  // Captures parsed values by copy and nothing of the JSON or load context, so it can run after
  // loading has finished and again for further instances.
  return [=](GameObject& obj, UiInstanceContext& ictx) {
    GUIItem* item = nullptr;
    switch (kind) {
      case Kind::Panel: item = obj.addComponent<GUIItemPanel>(); break;
      case Kind::Button: item = obj.addComponent<GUIItemButton>(); break;
      case Kind::Text: item = obj.addComponent<GUIItemText>(); break;
      case Kind::Image: item = obj.addComponent<GUIItemImage>(); break;
      case Kind::Toggle: item = obj.addComponent<GUIItemToggle>(); break;
      case Kind::InputField: item = obj.addComponent<GUIItemInputField>(); break;
      case Kind::Custom1: {
        auto* b = obj.addComponent<GUIItemButtonCustom1>();
        b->_EffectColor = color;
        b->_EffectDistance = distance;
        item = b;
        break;
      }
      case Kind::Custom2: {
        auto* b = obj.addComponent<GUIItemButtonCustom2>();
        b->_EffectColor = color;
        b->_EffectDistance = distance;
        item = b;
        break;
      }
      case Kind::Custom3: item = obj.addComponent<GUIItemButtonCustom3>(); break;
      case Kind::Custom4: item = obj.addComponent<GUIItemButtonCustom4>(); break;
    }
    engine::Ref<GUIItem> ref(item);
    // References are looked up in the deferred step, when the item itself may already be gone,
    // hence the checked reference instead of the raw pointer. The instance context is captured by
    // reference and must stay alive until the deferred steps have run.
    ictx.defer([=, &ictx] {
      GUIItem* it = ref.get();
      if (!it) return;
      if (hasEffect)
        if (auto* c3 = dynamic_cast<GUIItemButtonCustom3*>(it)) c3->_Effect = componentAt<engine::ParticleSystem>(ictx, effect);
      // With reportToNobody the reference is left untouched, which is empty for a new item, and
      // the reporting methods then do nothing.
      if (!reportToNobody) it->_GuiItemsManager = componentAt<GUIItemsManager>(ictx, managerPath);
    });
  };
}

// ---- "animator" -----------------------------------------------------------------------------

GUIAnimationState parseState(const json& v, const std::string& field, const F& f) {
  f.allowOnly(v, field, {"_AnimatedStateType", "_Curve", "_Position", "_Size", "_AnchorMin", "_AnchorMax", "_Pivot",
                         "_Rotation", "_Scale", "_Color", "_AnimationTime", "_Delay"});
  // Starts from the struct's defaults and passes each current value as the fallback, so a field
  // missing from the template keeps the default and the defaults live in one place.
  GUIAnimationState s;
  std::string tf = F::join(field, "_AnimatedStateType");
  std::string name = f.text(f.member(v, field, "_AnimatedStateType"), tf);
  // None is refused even if the name parses, since it does not denote a state that can be stored.
  if (!ParseAnimatedStateType(name, s._AnimatedStateType) || s._AnimatedStateType == eAnimatedStateType::None)
    f.fail(tf, "unknown state \"" + name + "\"");
  if (F::has(v, "_Curve")) s._Curve = f.curve(v["_Curve"], F::join(field, "_Curve"));
  s._Position = f.vec3(v, field, "_Position", s._Position);
  s._Size = f.vec2(v, field, "_Size", s._Size);
  s._AnchorMin = f.vec2(v, field, "_AnchorMin", s._AnchorMin);
  s._AnchorMax = f.vec2(v, field, "_AnchorMax", s._AnchorMax);
  s._Pivot = f.vec2(v, field, "_Pivot", s._Pivot);
  s._Rotation = f.vec3(v, field, "_Rotation", s._Rotation);
  s._Scale = f.vec3(v, field, "_Scale", s._Scale);
  s._Color = f.color(v, field, "_Color", s._Color);
  s._AnimationTime = f.number(v, field, "_AnimationTime", s._AnimationTime);
  s._Delay = f.number(v, field, "_Delay", s._Delay);
  // Zero is allowed and is different from a negative value, which stops the load with the field's
  // path.
  if (s._Delay < 0) f.fail(F::join(field, "_Delay"), "must not be negative");
  return s;
}

UiSpawner parseAnimator(const json& v, const std::string& field, UiLoadContext& ctx) {
  const F& f = ctx.fields;
  f.allowOnly(v, field, {"_GUIAnimationState"});
  std::vector<GUIAnimationState> states;
  // The list is optional; without it the element gets an animator with no stored states.
  if (F::has(v, "_GUIAnimationState")) {
    std::string sf = F::join(field, "_GUIAnimationState");
    const json& arr = f.array(v["_GUIAnimationState"], sf);
    for (size_t i = 0; i < arr.size(); ++i) {
      GUIAnimationState s = parseState(arr[i], F::index(sf, i), f);
      // Each state type may appear once per animator. If entries 0 and 2 both name LSPreEnter, the
      // comparison fails at entry 2 and the error points to its _AnimatedStateType.
      for (const GUIAnimationState& earlier : states)
        if (earlier._AnimatedStateType == s._AnimatedStateType)
          f.fail(F::join(F::index(sf, i), "_AnimatedStateType"),
                 "state \"" + std::string(EnumName(s._AnimatedStateType)) + "\" is given twice");
      states.push_back(std::move(s));
    }
  }
  // The states are assigned as a copy, so changing them on one instance does not affect the next
  // one created from the same template.
  return [states](GameObject& obj, UiInstanceContext&) { obj.addComponent<GUIAnimator>()->_GUIAnimationState = states; };
}

// ---- "animations" ---------------------------------------------------------------------------

engine::Curve optionalCurve(const json& v, const std::string& field, const char* key, const F& f) {
  // A missing curve becomes a default-constructed one, which the component receives just like a
  // curve given in the template.
  return F::has(v, key) ? f.curve(v[key], F::join(field, key)) : engine::Curve();
}

UiSpawner parseAnimation(const json& v, const std::string& field, UiLoadContext& ctx) {
  const F& f = ctx.fields;
  // The type is read first because it decides which other fields are permitted; a field valid for
  // one animation is an error on another.
  std::string type = f.text(f.member(v, field, "type"), F::join(field, "type"));
  if (type == "AnimationWithCurves") {
    // These spellings, including _ConsiderInialValues, are the template format itself. Correcting
    // one here would make existing templates that use it fail to load.
    f.allowOnly(v, field, {"type", "_ModifyProperty", "_Xcurve", "_Ycurve", "_Zcurve", "_SelfStart", "_ConsiderInialValues"});
    eProperty prop = F::has(v, "_ModifyProperty")
                         ? f.choice<eProperty>(v["_ModifyProperty"], F::join(field, "_ModifyProperty"),
                                               {{"Position", eProperty::Position},
                                                {"Rotation", eProperty::Rotation},
                                                {"Scale", eProperty::Scale}})
                         : eProperty::Position;
    engine::Curve x = optionalCurve(v, field, "_Xcurve", f), y = optionalCurve(v, field, "_Ycurve", f),
                  z = optionalCurve(v, field, "_Zcurve", f);
    bool self = f.boolean(v, field, "_SelfStart", true), initial = f.boolean(v, field, "_ConsiderInialValues", true);
    return [=](GameObject& obj, UiInstanceContext&) {
      auto* a = obj.addComponent<AnimationWithCurves>();
      a->_ModifyProperty = prop;
      a->_Xcurve = x;
      a->_Ycurve = y;
      a->_Zcurve = z;
      a->_SelfStart = self;
      a->_ConsiderInialValues = initial;
    };
  }
  if (type == "AnimationWithCurves_UI") {
    f.allowOnly(v, field, {"type", "_ModifyProperty", "_IsIntialDelayRequired", "_DelayValue", "_Xcurve", "_Ycurve",
                           "_Zcurve", "_SelfStart", "_ConsiderInialValues"});
    // The choice names are the template's spelling and are listed as written, with color in lower
    // case beside Alpha and FillAmount. When the field is absent, Position is used.
    eProperty_UI prop = F::has(v, "_ModifyProperty")
                            ? f.choice<eProperty_UI>(v["_ModifyProperty"], F::join(field, "_ModifyProperty"),
                                                     {{"Position", eProperty_UI::Position},
                                                      {"Rotation", eProperty_UI::Rotation},
                                                      {"Scale", eProperty_UI::Scale},
                                                      {"FillAmount", eProperty_UI::FillAmount},
                                                      {"color", eProperty_UI::color},
                                                      {"Alpha", eProperty_UI::Alpha}})
                            : eProperty_UI::Position;
    bool delay = f.boolean(v, field, "_IsIntialDelayRequired", false);
    int delayValue = f.integer(v, field, "_DelayValue", 0);
    // The value is checked even when _IsIntialDelayRequired is false, so a bad number does not lie
    // hidden until the delay is switched on.
    if (delayValue < 0) f.fail(F::join(field, "_DelayValue"), "must not be negative");
    engine::Curve x = optionalCurve(v, field, "_Xcurve", f), y = optionalCurve(v, field, "_Ycurve", f),
                  z = optionalCurve(v, field, "_Zcurve", f);
    bool self = f.boolean(v, field, "_SelfStart", true), initial = f.boolean(v, field, "_ConsiderInialValues", true);
    return [=](GameObject& obj, UiInstanceContext&) {
      auto* a = obj.addComponent<AnimationWithCurves_UI>();
      a->_ModifyProperty = prop;
      a->_IsIntialDelayRequired = delay;
      a->_DelayValue = delayValue;
      a->_Xcurve = x;
      a->_Ycurve = y;
      a->_Zcurve = z;
      a->_SelfStart = self;
      a->_ConsiderInialValues = initial;
    };
  }
  if (type == "MoveAroundUI") {
    f.allowOnly(v, field, {"type", "_TargetPoints", "_SpeedCurve", "_LookAtTarget", "_SelfStart", "_Loop", "_PingPong"});
    std::string pf = F::join(field, "_TargetPoints");
    const json& pts = f.array(f.member(v, field, "_TargetPoints"), pf);
    // The list is required and must not be empty; a single point is accepted.
    if (pts.empty()) f.fail(pf, "needs at least one target point");
    std::vector<std::string> paths;
    for (size_t i = 0; i < pts.size(); ++i) paths.push_back(ctx.path(pts[i], F::index(pf, i)));
    engine::Curve speed = optionalCurve(v, field, "_SpeedCurve", f);
    bool look = f.boolean(v, field, "_LookAtTarget", false), self = f.boolean(v, field, "_SelfStart", true);
    bool loop = f.boolean(v, field, "_Loop", false), ping = f.boolean(v, field, "_PingPong", false);
    return [=](GameObject& obj, UiInstanceContext& ictx) {
      auto* m = obj.addComponent<MoveAroundUI>();
      m->_SpeedCurve = speed;
      m->_LookAtTarget = look;
      m->_SelfStart = self;
      m->_Loop = loop;
      m->_PingPong = ping;
      // The paths were checked as JSON at load, but become objects only here, because every
      // instance has its own. Their order in the template is the order of _TargetPoints.
      for (const std::string& p : paths) m->_TargetPoints.emplace_back(ictx.resolve(p));
    };
  }
  // No return follows, so this relies on fail not returning. A new animation type needs its branch
  // above this line and its name in the message.
  f.fail(F::join(field, "type"),
         "unknown animation \"" + type + "\" (expected AnimationWithCurves, AnimationWithCurves_UI or MoveAroundUI)");
}

// Turns a JSON array into one spawner by parsing every entry with the given function. A bad entry
// fails the load under its own index, for example index 2 for the third, before anything is
// created.
UiSpawner parseList(const json& v, const std::string& field, UiLoadContext& ctx,
                    UiSpawner (*one)(const json&, const std::string&, UiLoadContext&)) {
  const json& arr = ctx.fields.array(v, field);
  std::vector<UiSpawner> all;
  for (size_t i = 0; i < arr.size(); ++i) all.push_back(one(arr[i], F::index(field, i), ctx));
  return [all](GameObject& obj, UiInstanceContext& ictx) {
    // Runs in array order, so components are added to the element in the order the template lists
    // them.
    for (const UiSpawner& s : all) s(obj, ictx);
  };
}

// ---- "behaviours" ---------------------------------------------------------------------------

UiSpawner parseBehaviour(const json& v, const std::string& field, UiLoadContext& ctx) {
  const F& f = ctx.fields;
  std::string type = f.text(f.member(v, field, "type"), F::join(field, "type"));
  if (type == "CustomScrollItem") {
    f.allowOnly(v, field, {"type", "_NumItems", "_ItemsIndex"});
    int n = f.integer(v, field, "_NumItems", 1), index = f.integer(v, field, "_ItemsIndex", 0);
    if (n < 1) f.fail(F::join(field, "_NumItems"), "must be at least 1");
    // The index counts from 0: with _NumItems 3, the values 0 to 2 pass and 3 fails. The defaults,
    // 1 item and index 0, are valid together, but giving only _ItemsIndex 1 is not.
    if (index < 0 || index >= n) f.fail(F::join(field, "_ItemsIndex"), "lies in 0 .. _NumItems - 1");
    return [=](GameObject& obj, UiInstanceContext&) {
      auto* c = obj.addComponent<CustomScrollItem>();
      c->_NumItems = n;
      c->_ItemsIndex = index;
    };
  }
  if (type == "ScrollHorizontal") {
    f.allowOnly(v, field, {"type", "_ObjToScroll", "AutoMove", "_MinCamY", "_MaxCamY", "_fSpeed"});
    bool hasObj = F::has(v, "_ObjToScroll");
    std::string obj = hasObj ? ctx.path(v["_ObjToScroll"], F::join(field, "_ObjToScroll")) : "";
    bool autoMove = f.boolean(v, field, "AutoMove", false);
    float lo = f.number(v, field, "_MinCamY", 0), hi = f.number(v, field, "_MaxCamY", 110);
    float speed = f.number(v, field, "_fSpeed", 1);
    // Equal bounds are allowed. The check includes the defaults, so giving only _MinCamY 120 fails
    // against the default maximum of 110.
    if (lo > hi) f.fail(F::join(field, "_MinCamY"), "is above _MaxCamY");
    return [=](GameObject& o, UiInstanceContext& ictx) {
      auto* s = o.addComponent<ScrollHorizontal>();
      s->AutoMove = autoMove;
      s->_MinCamY = lo;
      s->_MaxCamY = hi;
      s->_fSpeed = speed;
      // Assigned only when the template names an object; otherwise the component keeps whatever it
      // has by default.
      if (hasObj) s->_ObjToScroll = ictx.resolve(obj);
    };
  }
  if (type == "Fadeinfadeout") {
    f.allowOnly(v, field, {"type", "_ElementType", "_ReFadeOutObject", "_FadeSpeed", "_MinFade", "_MaxFade", "_IsTimeDependent"});
    using E = Fadeinfadeout::ElementType;
    // The choice names match the enumerators, leading underscores included; SpriteTexture is the
    // one without. An absent field selects _UiText.
    E kind = F::has(v, "_ElementType") ? f.choice<E>(v["_ElementType"], F::join(field, "_ElementType"),
                                                     {{"_GuiTexture", E::_GuiTexture},
                                                      {"_GuiText", E::_GuiText},
                                                      {"_TextMesh", E::_TextMesh},
                                                      {"SpriteTexture", E::SpriteTexture},
                                                      {"_UiText", E::_UiText}})
                                       : E::_UiText;
    bool hasRenderer = F::has(v, "_ReFadeOutObject");
    std::string renderer = hasRenderer ? ctx.path(v["_ReFadeOutObject"], F::join(field, "_ReFadeOutObject")) : "";
    float speed = f.number(v, field, "_FadeSpeed", 1), lo = f.number(v, field, "_MinFade", 0),
          hi = f.number(v, field, "_MaxFade", 0.5f);
    bool timed = f.boolean(v, field, "_IsTimeDependent", true);
    return [=](GameObject& o, UiInstanceContext& ictx) {
      auto* c = o.addComponent<Fadeinfadeout>();
      c->_ElementType = kind;
      c->_FadeSpeed = speed;
      c->_MinFade = lo;
      c->_MaxFade = hi;
      c->_IsTimeDependent = timed;
      // The renderer reference stays empty if the object at the path has no MeshRenderer; no error
      // is raised here.
      if (hasRenderer) c->_ReFadeOutObject = componentAt<engine::MeshRenderer>(ictx, renderer);
    };
  }
  // For behaviours without settings. The null pointer argument carries only the type T and is not
  // dereferenced. The returned spawner captures nothing, so it stays valid although this lambda
  // itself refers to locals of the parse.
  auto plain = [&](auto* tag) -> UiSpawner {
    using T = std::remove_pointer_t<decltype(tag)>;
    f.allowOnly(v, field, {"type"});
    return [](GameObject& o, UiInstanceContext&) { o.addComponent<T>(); };
  };
  if (type == "PagingDelegate") return plain(static_cast<PagingDelegate*>(nullptr));
  if (type == "DisableScript") return plain(static_cast<DisableScript*>(nullptr));
  if (type == "CAfterDelay") return plain(static_cast<CAfterDelay*>(nullptr));
  if (type == "GUIScrollSnapRect") return plain(static_cast<GUIScrollSnapRect*>(nullptr));
  // As with animations, control must not come back from fail, since no spawner is returned after
  // it.
  f.fail(F::join(field, "type"), "unknown behaviour \"" + type + "\"");
}

// ---- "screen" -------------------------------------------------------------------------------

UiSpawner parseScreen(const json& v, const std::string& field, UiLoadContext& ctx) {
  const F& f = ctx.fields;
  f.object(v, field);
  std::string cls = f.text(f.member(v, field, "class"), F::join(field, "class"));
  auto it = screenClasses().find(cls);
  // The lookup happens at load, so a class must be registered before its template is parsed. The
  // next line dereferences the iterator and depends on fail not returning.
  if (it == screenClasses().end()) f.fail(F::join(field, "class"), "unknown screen class \"" + cls + "\"");
  // A copy of the entry, so registering the name again later does not change templates that are
  // already loaded.
  const ScreenClass sc = it->second;
  int order = f.integer(v, field, "_RenderingOrder", 0);
  bool hasFirst = F::has(v, "_FirstSelectable");
  std::string first = hasFirst ? ctx.path(v["_FirstSelectable"], F::join(field, "_FirstSelectable")) : "";
  // Collects the keys that are not common to all screens. A screen with class, _RenderingOrder and
  // title leaves only title, which goes to the class's own parser.
  json own = json::object();
  for (auto m = v.begin(); m != v.end(); ++m)
    if (m.key() != "class" && m.key() != "_RenderingOrder" && m.key() != "_FirstSelectable") own[m.key()] = *m;
  std::function<void(GUIItemsManager&, UiInstanceContext&)> applyOwn;
  // The class's parser runs at load, so its errors appear with the others; what it returns is
  // applied to each instance. A class without a parser accepts no extra keys, and the first one
  // found is reported.
  if (sc.fields) applyOwn = sc.fields(own, field, ctx);
  else if (!own.empty()) f.fail(F::join(field, own.begin().key()), "unknown field");
  return [=](GameObject& root, UiInstanceContext& ictx) {
    GUIItemsManager* screen = sc.factory(root);
    if (!screen) return;
    // A plain value that needs no lookup, so it is set at once; Init later copies it to the
    // canvas.
    screen->_RenderingOrder = order;
    engine::Ref<GUIItemsManager> ref(screen);
    // The common reference is set before the class's own fields are applied, so applyOwn can read
    // or replace _FirstSelectable. The screen is checked again because it may have been destroyed
    // before this step.
    ictx.defer([=, &ictx] {
      GUIItemsManager* s = ref.get();
      if (!s) return;
      if (hasFirst) s->_FirstSelectable = componentAt<engine::Selectable>(ictx, first);
      if (applyOwn) applyOwn(*s, ictx);
    });
  };
}

// Registers a named method that templates can bind to events. The component is looked up on the
// target object at each call, and the result tells the caller whether it was found; without it fn
// is not run.
template <typename T, typename Fn>
void method(const char* name, Fn fn) {
  engine::UiTemplateRegistry::instance().registerMethod(name, [fn](GameObject& o, const engine::UiArg& a) {
    T* c = o.getComponent<T>();
    if (c) fn(*c, a);
    return c != nullptr;
  });
}

// An argument that is missing or of another type counts as 0 and does not throw, which std::get
// alone would do.
float numberArg(const engine::UiArg& a) { return std::holds_alternative<float>(a) ? std::get<float>(a) : 0.0f; }

}  // namespace

// Registering a name a second time replaces the earlier entry. pFields may be left empty for a
// class without fields of its own.
void RegisterScreenClass(const std::string& pName, ScreenClassFactory pFactory, ScreenFieldsParser pFields) {
  screenClasses()[pName] = ScreenClass{std::move(pFactory), std::move(pFields)};
}

bool HasScreenClass(const std::string& pName) { return screenClasses().count(pName) != 0; }

void RegisterGuiTemplateKinds() {
  static bool done = false;
  // Repeated calls do nothing, so several start-up paths may call this without registering the
  // keys twice. The flag is not guarded against calls from different threads at once.
  if (done) return;
  done = true;
  auto& r = engine::UiTemplateRegistry::instance();
  r.registerElementKey("item", 100, parseItem);
  r.registerElementKey("animator", 110, parseAnimator);
  r.registerElementKey("animations", 120, [](const json& v, const std::string& field, UiLoadContext& ctx) {
    return parseList(v, field, ctx, parseAnimation);
  });
  r.registerElementKey("behaviours", 130, [](const json& v, const std::string& field, UiLoadContext& ctx) {
    return parseList(v, field, ctx, parseBehaviour);
  });
  r.registerTemplateKey("screen", parseScreen);

  // A class already registered under this name is kept, so a program can supply its own version by
  // registering it before this call.
  if (!HasScreenClass("GUIItemsManager")) RegisterScreenClass<GUIItemsManager>("GUIItemsManager");
  if (!HasScreenClass("GuiItemsManagerExtended")) RegisterScreenClass<GuiItemsManagerExtended>("GuiItemsManagerExtended");

  // The strings are what templates refer to and are independent of the C++ names, so renaming a
  // method in code must leave its string as it is.
  method<GUIItemToggle>("GUIItemToggle.CallBack", [](GUIItemToggle& t, const engine::UiArg&) { t.CallBack(); });
  method<GUIItemButton>("GUIItemButton.ButtonClickCallBack",
                        [](GUIItemButton& b, const engine::UiArg&) { b.ButtonClickCallBack(); });
  // The event's number is passed on unchanged, and an event without one arrives as 0.
  method<CustomScrollItem>("CustomScrollItem.OnScrollValue",
                           [](CustomScrollItem& c, const engine::UiArg& a) { c.OnScrollValue(numberArg(a)); });
  method<ScrollHorizontal>("ScrollHorizontal.OnTouchDown", [](ScrollHorizontal& s, const engine::UiArg&) { s.OnTouchDown(); });
  method<ScrollHorizontal>("ScrollHorizontal.MouseDownFunction",
                           [](ScrollHorizontal& s, const engine::UiArg&) { s.MouseDownFunction(); });
  method<ScrollHorizontal>("ScrollHorizontal.MouseUpFunction",
                           [](ScrollHorizontal& s, const engine::UiArg&) { s.MouseUpFunction(); });
  method<PagingDelegate>("PagingDelegate.SetPageIndex", [](PagingDelegate& p, const engine::UiArg& a) {
    // The conversion cuts off the fraction: 2.9 selects page 2, and a non-numeric argument selects
    // page 0.
    p.SetPageIndex(static_cast<int>(numberArg(a)));
  });
  // parseBehaviour has no entry for ActionScript, so these two work only on objects that received
  // the component by another route.
  method<ActionScript>("ActionScript.Animate", [](ActionScript& s, const engine::UiArg&) { s.Animate(); });
  method<ActionScript>("ActionScript.StopAnimating", [](ActionScript& s, const engine::UiArg&) { s.StopAnimating(); });
}
