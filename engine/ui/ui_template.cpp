/*
 * Turns template JSON into a checked, reusable tree and builds scene objects from it. At load, the
 * parser registered for a key reads its value once and returns a spawner; a fault thrown on the
 * way becomes an error string and a null template. At instantiation all template objects are
 * created first, then spawners add components, then template-level spawners and deferred work run,
 * and activation comes last. Keys and methods must be registered before a template that uses them
 * is parsed, because they are looked up at load.
 */
#include "engine/ui/ui_template.h"

#include "engine/core/content_file.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/usable_cores.h"
#include "engine/core/utf8.h"
#include "engine/core/world.h"
#include "engine/scene3d/content_path.h"
#include "engine/scene3d/content_prefetch.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

namespace engine {

using json = nlohmann::json;

// ---- instance context ---------------------------------------------------------------------

GameObject* UiInstanceContext::resolve(const std::string& path) const { return root_.findChild(path); }

void UiInstanceContext::runDeferred() {
  // Deferred work may defer more.
  for (size_t i = 0; i < deferred_.size(); ++i) {
    // Moved out before the call: fn may call defer, and a push_back that reallocates deferred_
    // would destroy the function while it runs.
    auto fn = std::move(deferred_[i]);
    fn();
  }
  deferred_.clear();
}

// ---- load context -------------------------------------------------------------------------

std::string UiLoadContext::path(const json& v, const std::string& field) {
  std::string p = fields.text(v, field);
  paths_.emplace_back(p, field);
  return p;
}

std::vector<UiBinding> UiLoadContext::bindings(const json& v, const std::string& field) {
  fields.array(v, field);
  std::vector<UiBinding> out;
  for (size_t i = 0; i < v.size(); ++i) {
    const json& b = v[i];
    std::string bf = UiFields::index(field, i);
    fields.allowOnly(b, bf, {"call", "target", "arg"});
    UiBinding binding;
    binding.method = fields.text(fields.member(b, bf, "call"), UiFields::join(bf, "call"));
    const UiMethod* m = UiTemplateRegistry::instance().method(binding.method);
    if (!m) fields.fail(UiFields::join(bf, "call"), "unknown method \"" + binding.method + "\"");
    binding.fn = *m;
    // The default needs no recorded path check, being the path of the element under the parser.
    // For template-level keys parse sets it to "", so there it means the root.
    binding.target = UiFields::has(b, "target") ? path(b["target"], UiFields::join(bf, "target")) : currentElementPath;
    if (UiFields::has(b, "arg")) {
      const json& a = b["arg"];
      std::string af = UiFields::join(bf, "arg");
      // The JSON type picks the variant member: 3 becomes the float 3, while "3" stays a string.
      // An explicit null counts as present and fails.
      if (a.is_boolean()) binding.arg = UiArg(a.get<bool>());
      else if (a.is_number()) binding.arg = UiArg(fields.number(a, af));
      else if (a.is_string()) binding.arg = UiArg(a.get<std::string>());
      else fields.fail(af, "expected true/false, a number or a string");
    }
    out.push_back(std::move(binding));
  }
  return out;
}

// ---- registry -----------------------------------------------------------------------------

void registerBuiltinUiKeys(UiTemplateRegistry& r);  // ui_template_builtins.cpp

UiTemplateRegistry::UiTemplateRegistry() = default;

UiTemplateRegistry& UiTemplateRegistry::instance() {
  // Builtins are registered on reg directly, because a call to instance() from here would re-enter
  // this static's initialisation. The object is never deleted, so it stays usable during static
  // destruction.
  static UiTemplateRegistry* r = [] {
    auto* reg = new UiTemplateRegistry();
    registerBuiltinUiKeys(*reg);
    return reg;
  }();
  return *r;
}

void UiTemplateRegistry::registerElementKey(const std::string& key, int order, UiKeyParser parser) {
  elementKeys_[key] = ElementKey{order, std::move(parser)};
}
void UiTemplateRegistry::registerTemplateKey(const std::string& key, UiKeyParser parser) {
  templateKeys_[key] = std::move(parser);
}
void UiTemplateRegistry::registerMethod(const std::string& name, UiMethod fn) { methods_[name] = std::move(fn); }

// Points into the map. std::map nodes do not move, so the pointer survives other registrations,
// but registering the same key again overwrites what it points at.
const UiTemplateRegistry::ElementKey* UiTemplateRegistry::elementKey(const std::string& key) const {
  auto it = elementKeys_.find(key);
  return it == elementKeys_.end() ? nullptr : &it->second;
}
const UiKeyParser* UiTemplateRegistry::templateKey(const std::string& key) const {
  auto it = templateKeys_.find(key);
  return it == templateKeys_.end() ? nullptr : &it->second;
}
const UiMethod* UiTemplateRegistry::method(const std::string& name) const {
  auto it = methods_.find(name);
  return it == methods_.end() ? nullptr : &it->second;
}

// ---- parsing ------------------------------------------------------------------------------

namespace {

// The current values in e serve as fallbacks, so {"size": [200, 50]} alone leaves the anchors and
// pivot at 0.5 and the scale at 1. hasRect then makes build apply them all, defaults included.
void parseRect(const json& v, const std::string& field, const UiFields& f, UiTemplate::Element& e) {
  f.allowOnly(v, field, {"anchorMin", "anchorMax", "pivot", "position", "size", "rotation", "scale"});
  e.hasRect = true;
  e.anchorMin = f.vec2(v, field, "anchorMin", e.anchorMin);
  e.anchorMax = f.vec2(v, field, "anchorMax", e.anchorMax);
  e.pivot = f.vec2(v, field, "pivot", e.pivot);
  e.position = f.vec3(v, field, "position", e.position);
  e.sizeDelta = f.vec2(v, field, "size", e.sizeDelta);
  e.rotation = f.vec3(v, field, "rotation", e.rotation);
  e.scale = f.vec3(v, field, "scale", e.scale);
}

// Reads one element and, by recursion, its children. defaultName is the template's name for the
// root and empty for children, so a child must carry its own name. path is the location below the
// root, and the root's own name is not part of it.
UiTemplate::Element parseElement(const json& v, const std::string& field, const std::string& path,
                                 const std::string& defaultName, UiLoadContext& ctx) {
  const UiFields& f = ctx.fields;
  f.object(v, field);
  UiTemplate::Element e;
  if (UiFields::has(v, "name")) e.name = f.text(v["name"], UiFields::join(field, "name"));
  else if (!defaultName.empty()) e.name = defaultName;
  else f.fail(UiFields::join(field, "name"), "missing");
  if (e.name.empty()) f.fail(UiFields::join(field, "name"), "must not be empty");
  if (e.name.find('/') != std::string::npos) f.fail(UiFields::join(field, "name"), "must not contain '/'");
  e.active = f.boolean(v, field, "active", true);
  if (UiFields::has(v, "rect")) parseRect(v["rect"], UiFields::join(field, "rect"), f, e);

  const auto& reg = UiTemplateRegistry::instance();
  for (auto it = v.begin(); it != v.end(); ++it) {
    const std::string& key = it.key();
    if (key == "name" || key == "active" || key == "rect" || key == "children") continue;
    const auto* k = reg.elementKey(key);
    if (!k) f.fail(UiFields::join(field, key), "unknown field");
    ctx.currentElementPath = path;
    e.spawners.emplace_back(k->order, k->parser(*it, UiFields::join(field, key), ctx));
  }
  // nlohmann::json iterates object keys alphabetically, and the stable sort keeps that sequence
  // among equal orders: keys a, b, c with orders 20, 10, 20 run as b, a, c.
  std::stable_sort(e.spawners.begin(), e.spawners.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  if (UiFields::has(v, "children")) {
    std::string cf = UiFields::join(field, "children");
    const json& kids = f.array(v["children"], cf);
    for (size_t i = 0; i < kids.size(); ++i) {
      std::string kf = UiFields::index(cf, i);
      // Only peeks at the name to form the path; a missing or non-string name gives "" here and is
      // reported by the recursive call. Under "Panel" a child "Ok" gets "Panel/Ok", under the root
      // just "Ok".
      std::string childName = UiFields::has(kids[i], "name") && kids[i]["name"].is_string()
                                  ? kids[i]["name"].get<std::string>()
                                  : std::string();
      std::string childPath = path.empty() ? childName : path + "/" + childName;
      e.children.push_back(parseElement(kids[i], kf, childPath, "", ctx));
    }
  }
  return e;
}

// Takes one name per step: for "A/B" it finds A among the root's children, then B among A's. The
// first of several siblings with the same name wins, and the others are not tried if a later step
// fails. "" returns the root.
const UiTemplate::Element* findElement(const UiTemplate::Element& root, std::string_view path) {
  const UiTemplate::Element* cur = &root;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const UiTemplate::Element* next = nullptr;
    for (const auto& c : cur->children)
      if (c.name == part) {
        next = &c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur;
}

}  // namespace

std::shared_ptr<const UiTemplate> UiTemplate::parse(const json& doc, const std::string& origin, std::string& error) {
  auto t = std::shared_ptr<UiTemplate>(new UiTemplate());
  t->origin_ = origin;
  UiFields f(origin);
  UiLoadContext ctx(f);
  try {
    f.object(doc, "");
    if (UiFields::has(doc, "format") && f.integer(doc["format"], "format") != 1)
      f.fail("format", "unsupported format (this build reads format 1)");
    t->name_ = f.text(f.member(doc, "", "name"), "name");
    if (t->name_.empty()) f.fail("name", "must not be empty");
    t->root_ = parseElement(f.member(doc, "", "root"), "root", "", t->name_, ctx);
    const auto& reg = UiTemplateRegistry::instance();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      const std::string& key = it.key();
      if (key == "format" || key == "name" || key == "root") continue;
      const UiKeyParser* p = reg.templateKey(key);
      if (!p) f.fail(key, "unknown field");
      ctx.currentElementPath = "";
      t->templateSpawners_.push_back((*p)(*it, key, ctx));
    }
    for (const auto& [path, field] : ctx.paths_)
      if (!findElement(t->root_, path)) f.fail(field, "no element at path \"" + path + "\"");
  } catch (const UiTemplateError& e) {
    // The message already names the file and field. UiTemplateError derives from std::exception,
    // so this handler has to come before the general one.
    error = e.what();
    return nullptr;
  } catch (const std::exception& e) {
    // A value no reader checked for (a JSON type or range fault): still one line naming the file.
    error = origin + ": (document): unreadable value (" + validUtf8(e.what()) + ")";
    return nullptr;
  }
  return t;
}

std::shared_ptr<const UiTemplate> UiTemplate::loadFile(const std::string& path, std::string& error) {
  bool absolute = !path.empty() && path.front() == '/';
  std::string file = absolute ? path : contentFile(path);
  std::string why;
  std::optional<std::string> bytes = readContentFile(file, why);
  if (!bytes) {
    error = path + ": cannot open the file";
    return nullptr;
  }
  JsonTextError fault;
  std::optional<json> doc = parseContentJson(file, *bytes, fault);
  if (!doc) {
    error = path + ": not valid JSON: " + fault.describe();
    return nullptr;
  }
  std::shared_ptr<const UiTemplate> t = parse(*doc, path, error);
  // doc is given up here, so spawners must not hold references into the JSON; key parsers have to
  // copy what they need.
  disposeContentJson(std::move(*doc));
  return t;
}

std::vector<UiTemplate::Loaded> UiTemplate::loadFiles(const std::vector<std::string>& paths) {
  std::vector<Loaded> out(paths.size());
  // The helpers say when they are through the list; the caller goes on from there rather than
  // wait for their threads to wind down (on a busy machine that alone took milliseconds). After
  // its word a helper touches nothing of this call but the shared tally.
  struct Tally {
    std::mutex mu;
    std::condition_variable cv;
    int through = 0;
  };
  auto tally = std::make_shared<Tally>();
  std::atomic<size_t> next{0};
  auto work = [&] {
    // fetch_add hands each index to one thread only, so each out[i] has a single writer and needs
    // no lock. out is sized beforehand and must not be resized while this runs.
    for (size_t i; (i = next.fetch_add(1)) < paths.size();) out[i].tmpl = loadFile(paths[i], out[i].error);
  };
  const int helpers = std::min(std::clamp(engine::usableCores() - 1, 0, 3), static_cast<int>(paths.size()) - 1);
  for (int i = 0; i < helpers; ++i)
    std::thread([&work, tally] {
      work();
      std::lock_guard lock(tally->mu);
      ++tally->through;
      tally->cv.notify_all();
    }).detach();
  work();
  std::unique_lock lock(tally->mu);
  // The helpers use next, out and paths by reference, so returning before they have all reported
  // would leave those dangling. Taking the mutex also makes their results visible to the caller.
  tally->cv.wait(lock, [&] { return tally->through == helpers; });
  return out;
}

// ---- instantiation ------------------------------------------------------------------------

GameObject* UiTemplate::build(World& world, const Element& e, GameObject* parent) const {
  GameObject* obj = world.createObject(e.name);
  if (!parent) obj->setActive(false);  // the root stays inactive until the tree is complete
  else obj->setParent(parent, false);
  auto* rt = obj->addComponent<RectTransform>();
  // Without a "rect" key the RectTransform keeps its own defaults; those in Element are not
  // applied.
  if (e.hasRect) {
    rt->setAnchors(e.anchorMin, e.anchorMax);
    rt->setPivot(e.pivot);
    rt->setSizeDelta(e.sizeDelta);
    rt->setAnchoredPosition3D(e.position);
    obj->transform().setLocalEulerAngles(e.rotation);
    obj->transform().setLocalScale(e.scale);
  }
  for (const Element& c : e.children) build(world, c, obj);
  // The root's own flag is left to instantiate, which applies it last.
  if (parent && !e.active) obj->setActive(false);
  return obj;
}

// Pairs template children with object children by index, relying on build having created them in
// template order. A spawner may add child objects only after those; one inserted in front would
// shift the pairs.
void UiTemplate::spawn(const Element& e, GameObject& obj, UiInstanceContext& ctx) const {
  for (const auto& [order, spawner] : e.spawners) spawner(obj, ctx);
  const auto& kids = obj.children();
  for (size_t i = 0; i < e.children.size() && i < kids.size(); ++i) spawn(e.children[i], *kids[i], ctx);
}

// The root is built without a parent even when one is given, and is attached only after the
// spawners and deferred work have run. ctx lives just for this call, so event handlers installed
// by a spawner must not keep a reference to it.
GameObject* UiTemplate::instantiate(World& world, GameObject* parent) const {
  GameObject* root = build(world, root_, nullptr);
  UiInstanceContext ctx(*root);
  spawn(root_, *root, ctx);
  for (const auto& s : templateSpawners_) s(*root, ctx);
  ctx.runDeferred();
  if (parent) root->setParent(parent, false);
  if (auto* rt = root->getComponent<RectTransform>()) rt->syncTransform();
  root->setActive(root_.active);
  return root;
}

// ---- event bindings -----------------------------------------------------------------------

namespace {

// Adds one listener per binding. Targets are resolved now, which works inside a spawner because
// build has already made the whole tree. The listener captures copies, so it does not depend on
// ctx or the bindings vector lasting.
template <typename... A>
void bindAll(UiEvent<A...>& ev, const std::vector<UiBinding>& bindings, UiInstanceContext& ctx,
             UiArg (*toArg)(A...)) {
  for (const UiBinding& b : bindings) {
    Ref<GameObject> target(ctx.resolve(b.target));
    UiMethod fn = b.fn;
    std::optional<UiArg> constant = b.arg;
    std::string method = b.method;
    ev.add([target, fn, constant, method, toArg](A... args) {
      GameObject* t = target.get();
      if (!t) return;
      // A constant wins over the event's value: if the event raises 0.25 and the binding has
      // "arg": 1, the method gets 1; without "arg" it gets 0.25.
      UiArg a = constant ? *constant : toArg(args...);
      if (!fn(*t, a)) log::warningf("{}: {} has no component for this method", method, t->name());
    });
  }
}

// Adapters from an event's signature to UiArg. An event without a value gives the monostate, so
// the method sees an empty argument unless its binding carries a constant.
UiArg noArg() { return {}; }
UiArg boolArg(bool v) { return v; }
UiArg floatArg(float v) { return v; }
UiArg textArg(const std::string& v) { return v; }

}  // namespace

void bindUiEvent(UiEvent<>& ev, const std::vector<UiBinding>& b, UiInstanceContext& ctx) { bindAll(ev, b, ctx, &noArg); }
void bindUiEvent(UiEvent<bool>& ev, const std::vector<UiBinding>& b, UiInstanceContext& ctx) {
  bindAll(ev, b, ctx, &boolArg);
}
void bindUiEvent(UiEvent<float>& ev, const std::vector<UiBinding>& b, UiInstanceContext& ctx) {
  bindAll(ev, b, ctx, &floatArg);
}
void bindUiEvent(UiEvent<const std::string&>& ev, const std::vector<UiBinding>& b, UiInstanceContext& ctx) {
  bindAll(ev, b, ctx, &textArg);
}

}  // namespace engine
