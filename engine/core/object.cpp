/*
 * Maintains the object tree and its cached active flags, and runs the component hooks that follow
 * from them. setActive and setParent first bring the flags of the whole subtree up to date and
 * then call propagateActivation, so hooks see the new state. attach takes a new component through
 * the same steps, awake once and then onEnable. Hooks may change the tree or the flags while they
 * run, so each bookkeeping flag is set before its hook is called and conditions are tested again
 * afterwards.
 */
#include "engine/core/object.h"

#include "engine/core/scratch.h"
#include "engine/core/world.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}

// Clearing here destroys the components while the object's name, transform and child list still
// exist.
GameObject::~GameObject() { components_.clear(); }

bool GameObject::refreshHierarchy() {
  const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  // Children depend on this object only through the cached flag, so when it is unchanged the
  // subtree is already right. Switching an object on under an inactive parent ends here.
  if (now == activeInHierarchy_) return false;
  activeInHierarchy_ = now;
  world_.structureChanged();
  for (GameObject* c : children_) c->refreshHierarchy();
  return true;
}

void GameObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  bool was = activeInHierarchy();
  activeSelf_ = on;
  refreshHierarchy();
  // Hooks run only if the effective state flipped, not merely the object's own flag.
  if (was != activeInHierarchy()) propagateActivation(!was);
}

void GameObject::propagateActivation(bool becameActive) {
  // Snapshot: hooks may add components (and activate others, which snapshots again).
  // A level per step down the hierarchy (a shooter's skeleton is deep).
  static NestedScratch<Component*> componentScratch(32, 16);
  static NestedScratch<GameObject*> childScratch(32, 16);
  NestedScratch<Component*>::Lease list(componentScratch);
  for (auto& c : components_) list->push_back(c.get());
  for (Component* c : *list) {
    if (c->destroyPending_) continue;
    if (becameActive) {
      if (!c->awoken_) {
        c->awoken_ = true;
        c->awake();
      }
      // awake may have disabled the component or switched the object off, so both are checked
      // again; enabledCalled_ keeps onEnable from running twice when a hook activates the object
      // again.
      if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) {
        c->enabledCalled_ = true;
        c->onEnable();
      }
    } else {
      // onDisable pairs with an onEnable that ran, while routines are stopped even for a component
      // that was not enabled.
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisable();
      }
      world_.stopRoutinesOf(c);
    }
  }
  NestedScratch<GameObject*>::Lease kids(childScratch);
  kids->assign(children_.begin(), children_.end());
  // A child switched off by its own flag was inactive before and stays so, and its subtree with
  // it.
  for (GameObject* child : *kids)
    if (child->activeSelf_) child->propagateActivation(becameActive);
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
  // Moving under itself or one of its own descendants would close a loop in the tree, and walks up
  // the parents would not end.
  if (newParent == parent_ || newParent == this || (newParent && newParent->isChildOf(this))) return;
  bool wasActive = activeInHierarchy();
  // The world pose has to be read before the parent changes, since it is written back under the
  // new one.
  Vec3 pos = transform_.position();
  Quat rot = transform_.rotation();
  Vec3 scale = transform_.lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  refreshHierarchy();
  // refreshHierarchy reports only a change of activity; a move between two active parents has to
  // be announced as well.
  world_.structureChanged();
  if (worldPositionStays) {
    transform_.setPosition(pos);
    transform_.setRotation(rot);
    Vec3 ps = parent_ ? parent_->transform().lossyScale() : Vec3(1);
    // World scale 6 under a parent of scale 2 becomes local scale 3. An axis where the parent's
    // scale is 0 cannot be divided and takes the world scale as it is.
    transform_.setLocalScale(Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                  ps.z != 0 ? scale.z / ps.z : scale.z));
  }
  bool nowActive = activeInHierarchy();
  // Hooks come last, so they find the new parent and the final pose.
  if (wasActive != nowActive) propagateActivation(nowActive);
}

// Each part of the path is matched against direct children only, and the first match is final:
// with two children named "Arm", "Arm/Hand" searches just the first. An empty path gives the
// object itself, and "Arm/" the same as "Arm".
GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : cur->children_)
      if (c->name_ == part && !c->destroyPending_) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

// A match anywhere below the first child wins over the second child itself.
GameObject* GameObject::findDescendant(std::string_view name) const {
  for (GameObject* c : children_) {
    if (c->name_ == name && !c->destroyPending_) return c;
    if (GameObject* d = c->findDescendant(name)) return d;
  }
  return nullptr;
}

// The walk starts at the parent, so an object does not count as its own child; setParent tests
// that case separately.
bool GameObject::isChildOf(const GameObject* ancestor) const {
  for (const GameObject* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

void GameObject::dontDestroyOnLoad() {
  GameObject* root = this;
  while (root->parent_) root = root->parent_;
  root->survivesLoads_ = true;
}

void GameObject::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
#if defined(__GNUC__) && !defined(__clang__)
  // A per-frame hook the component's class leaves as the base's is marked unused now, as the
  // base version marks itself the first time it runs (that call does nothing else): the frame
  // passes never list it. GCC can read the function a virtual call would reach; elsewhere the
  // base versions mark themselves as before.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
  {
    using Fn = void (*)(Component*);
    static Component base;
    static const Fn baseUpdate = (Fn)(base.*(&Component::update));
    static const Fn baseFixed = (Fn)(base.*(&Component::fixedUpdate));
    static const Fn baseLate = (Fn)(base.*(&Component::lateUpdate));
    if ((Fn)(raw->*(&Component::update)) == baseUpdate) raw->unusedHooks_ |= Component::kUpdateHook;
    if ((Fn)(raw->*(&Component::fixedUpdate)) == baseFixed) raw->unusedHooks_ |= Component::kFixedUpdateHook;
    if ((Fn)(raw->*(&Component::lateUpdate)) == baseLate) raw->unusedHooks_ |= Component::kLateUpdateHook;
  }
#pragma GCC diagnostic pop
#endif
  // The component is listed and registered before its hooks run, so awake can already find it
  // through getComponent.
  components_.push_back(std::move(c));
  world_.registerComponent(raw);
  if (!activeInHierarchy()) return;  // awake waits for the first activation
  raw->awoken_ = true;
  raw->awake();
  // awake may have disabled or destroyed the component, deactivated the object, or toggled it so
  // that propagateActivation has already called onEnable; each case is ruled out here.
  if (raw->enabled_ && !raw->enabledCalled_ && !raw->destroyPending_ && activeInHierarchy()) {
    raw->enabledCalled_ = true;
    raw->onEnable();
  }
}

}  // namespace engine
