// A scene object: a name, an active flag, a place in the hierarchy, a transform and components.
// Objects are created and destroyed through the World; destruction takes effect at the end of the frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class World;

class GameObject : public Referable {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  World& world() const { return world_; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  // Kept up to date as flags and parents change, so asking costs nothing.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  GameObject* parent() const { return parent_; }
  // Re-parents; keeps the world pose when worldPositionStays (else keeps the local one).
  void setParent(GameObject* newParent, bool worldPositionStays = true);
  const std::vector<GameObject*>& children() const { return children_; }
  // Finds a descendant by a slash-separated path of names ("Arm/Hand"), active or not.
  GameObject* findChild(std::string_view path) const;
  // Depth-first search of the whole subtree by name.
  GameObject* findDescendant(std::string_view name) const;
  bool isChildOf(const GameObject* ancestor) const;

  // Survives scene loads (applied to the root of this object).
  void dontDestroyOnLoad();
  bool survivesLoads() const { return survivesLoads_; }
  bool destroyPending() const { return destroyPending_; }

  std::string tag;
  int layer = 0;

  template <typename T, typename... Args>
  T* addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }

  template <typename T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    appendComponents<T>(out);
    return out;
  }
  // Into a list the caller keeps (cleared first): no allocation once it has room.
  template <typename T>
  void getComponents(std::vector<T*>& out) const {
    out.clear();
    appendComponents<T>(out);
  }
  template <typename T>
  void appendComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
  }
  template <typename T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (GameObject* c : children_)
      if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    appendComponents<T>(out);
    for (GameObject* c : children_) c->getComponentsInChildren<T>(out, includeInactive);
  }
  template <typename T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Component;
  void attach(std::unique_ptr<Component> c);
  void propagateActivation(bool becameActive);
  // Recomputes activeInHierarchy_ here and below; true when it changed here.
  bool refreshHierarchy();

  World& world_;
  std::string name_;
  Transform transform_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool survivesLoads_ = false;
  bool destroyPending_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

using ObjectRef = Ref<GameObject>;

}  // namespace engine
