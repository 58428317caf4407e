// UI templates: a JSON file describes one element tree (a screen); loading checks it whole and
// keeps it parsed; instantiating builds fresh scene objects from it, as often as needed.
// content/ui/FORMAT.md gives the format. What each element key means ("image", "button", a
// game framework's "item" ...) comes from the registry: the engine registers its own controls,
// the game framework adds its kinds before it loads templates.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_fields.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class World;

// The argument a bound method receives: the event's own value, or a constant from the template.
using UiArg = std::variant<std::monostate, bool, float, std::string>;
// A method templates can bind events to ("Type.Method"). Returns false when the target object
// lacks the component the method belongs to.
using UiMethod = std::function<bool(GameObject& target, const UiArg& arg)>;

// While an instance is being built: finds elements by path and runs work after every element
// and component exists (references between elements).
class UiInstanceContext {
 public:
  explicit UiInstanceContext(GameObject& root) : root_(root) {}
  GameObject& root() const { return root_; }
  // "A/B/C" below the template root; "" is the root itself. Null when absent.
  GameObject* resolve(const std::string& path) const;
  void defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }
  void runDeferred();

 private:
  GameObject& root_;
  std::vector<std::function<void()>> deferred_;
};

using UiSpawner = std::function<void(GameObject& obj, UiInstanceContext& ctx)>;

// One event binding of a template: call `method` on the object at `target`.
struct UiBinding {
  std::string method;
  std::string target;          // path below the template root; "" the root
  std::optional<UiArg> arg;    // a constant argument instead of the event's value
  UiMethod fn;
};

// While a template is being loaded: reading fields, checking paths and bindings.
class UiLoadContext {
 public:
  explicit UiLoadContext(const UiFields& f) : fields(f) {}
  const UiFields& fields;
  // Records a reference to another element; checked once the whole tree is read.
  std::string path(const nlohmann::json& v, const std::string& field);
  // [{"call": "Type.Method", "target": "path", "arg": value}, ...]
  std::vector<UiBinding> bindings(const nlohmann::json& v, const std::string& field);
  // The path of the element being read ("" for the root), for bindings that default to it.
  std::string currentElementPath;

 private:
  friend class UiTemplate;
  std::vector<std::pair<std::string, std::string>> paths_;  // path, field
};

// Reads a key's value (throwing UiTemplateError through ctx.fields) and returns what to do with
// each instance.
using UiKeyParser = std::function<UiSpawner(const nlohmann::json& value, const std::string& field, UiLoadContext& ctx)>;

class UiTemplateRegistry {
 public:
  // The registry, with the engine's own element keys already in it.
  static UiTemplateRegistry& instance();

  // An element key; `order` decides which components are added first on one element
  // (engine keys 10..99, game framework kinds from 100).
  void registerElementKey(const std::string& key, int order, UiKeyParser parser);
  // A top-level key of the template file; applied to the root once every element is built.
  void registerTemplateKey(const std::string& key, UiKeyParser parser);
  void registerMethod(const std::string& name, UiMethod fn);

  struct ElementKey {
    int order = 0;
    UiKeyParser parser;
  };
  const ElementKey* elementKey(const std::string& key) const;
  const UiKeyParser* templateKey(const std::string& key) const;
  const UiMethod* method(const std::string& name) const;

 private:
  UiTemplateRegistry();
  std::map<std::string, ElementKey> elementKeys_;
  std::map<std::string, UiKeyParser> templateKeys_;
  std::map<std::string, UiMethod> methods_;
};

class UiTemplate {
 public:
  // `path` is relative to the content root (engine::contentFile) unless absolute. Errors are one
  // line naming the file and the field.
  static std::shared_ptr<const UiTemplate> loadFile(const std::string& path, std::string& error);
  static std::shared_ptr<const UiTemplate> parse(const nlohmann::json& doc, const std::string& origin,
                                                 std::string& error);
  // Several files read at once (up to three helper threads beside the caller, joined before it
  // returns): for each path, in order, what loadFile gives (the template, else its error). The
  // key parsers only read the registry: nothing may register while this runs.
  struct Loaded {
    std::shared_ptr<const UiTemplate> tmpl;
    std::string error;
  };
  static std::vector<Loaded> loadFiles(const std::vector<std::string>& paths);

  const std::string& name() const { return name_; }
  const std::string& origin() const { return origin_; }

  // Builds the tree under `parent` (or at the scene root). Components are added while the tree
  // is inactive, references are linked, then the root is activated: every component's awake
  // sees the whole tree.
  GameObject* instantiate(World& world, GameObject* parent = nullptr) const;

  struct Element {
    std::string name;
    bool active = true;
    bool hasRect = false;
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, sizeDelta{100, 100};
    Vec3 position{0, 0, 0}, rotation{0, 0, 0}, scale{1, 1, 1};
    std::vector<std::pair<int, UiSpawner>> spawners;  // sorted by order
    std::vector<Element> children;
  };
  const Element& root() const { return root_; }

 private:
  GameObject* build(World& world, const Element& e, GameObject* parent) const;
  void spawn(const Element& e, GameObject& obj, UiInstanceContext& ctx) const;

  std::string name_;
  std::string origin_;
  Element root_;
  std::vector<UiSpawner> templateSpawners_;
};

// Binds an event to template bindings: each raise calls the bound methods with the event's
// value (converted to a UiArg) unless a binding carries its own constant.
void bindUiEvent(UiEvent<>& ev, const std::vector<UiBinding>& bindings, UiInstanceContext& ctx);
void bindUiEvent(UiEvent<bool>& ev, const std::vector<UiBinding>& bindings, UiInstanceContext& ctx);
void bindUiEvent(UiEvent<float>& ev, const std::vector<UiBinding>& bindings, UiInstanceContext& ctx);
void bindUiEvent(UiEvent<const std::string&>& ev, const std::vector<UiBinding>& bindings, UiInstanceContext& ctx);

}  // namespace engine
