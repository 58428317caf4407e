/*
 * Keeps one list per component kind for each world and hands the renderer the entries that are
 * active. Enabling a component finds its world's registry and inserts it by serial; disabling or
 * destroying it takes it out again. Queries then walk a single list, filter by the active state
 * and cast to the concrete type, with cameras sorted by depth on top. The lists hold raw pointers,
 * so removal on destruction is what keeps them valid.
 */
#include "engine/scene3d/scene_registry.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/light.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/scene3d/particle_system.h"
#include "engine/scene3d/trail_renderer.h"

#include <algorithm>
#include <map>
#include <memory>

namespace engine {

namespace {
uint64_t gNextSerial = 1;

std::map<const World*, std::unique_ptr<SceneRegistry>>& registries() {
  static std::map<const World*, std::unique_ptr<SceneRegistry>> all;
  return all;
}

// The cast is unchecked: T must be the class that belongs to the list's SceneKind.
template <typename T>
void collect(const std::vector<SceneComponent*>& list, std::vector<T*>& out) {
  out.clear();
  for (SceneComponent* c : list)
    if (c->isActiveAndEnabled()) out.push_back(static_cast<T*>(c));
}
}  // namespace

SceneComponent::SceneComponent(SceneKind kind) : kind_(kind), serial_(gNextSerial++) {}

SceneComponent::~SceneComponent() {
  if (registry_) registry_->remove(this);
}

// The early return keeps a repeated call from listing the component twice.
void SceneComponent::onEnable() {
  if (registry_) return;
  registry_ = &SceneRegistry::of(world());
  registry_->add(this);
}

void SceneComponent::onDisable() {
  if (!registry_) return;
  registry_->remove(this);
  registry_ = nullptr;
}

SceneRegistry& SceneRegistry::of(World& world) {
  // A world's registry empties as its components go, so a later world at the same address
  // starts from an empty one.
  auto& slot = registries()[&world];
  if (!slot) slot = std::make_unique<SceneRegistry>();
  return *slot;
}

void SceneRegistry::add(SceneComponent* c) {
  auto& list = lists_[static_cast<size_t>(c->sceneKind())];
  // A component enabled again goes back to its creation place: serial 5 lands before 7 in a list
  // of 3, 7, 9, whatever the order of enabling.
  auto at = std::lower_bound(list.begin(), list.end(), c,
                             [](const SceneComponent* a, const SceneComponent* b) { return a->serial() < b->serial(); });
  list.insert(at, c);
}

void SceneRegistry::remove(SceneComponent* c) {
  auto& list = lists_[static_cast<size_t>(c->sceneKind())];
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
}

void SceneRegistry::cameras(std::vector<Camera*>& out) const {
  collect(lists_[static_cast<size_t>(SceneKind::Camera)], out);
  // Stable: equal depths keep creation order.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

void SceneRegistry::meshRenderers(std::vector<MeshRenderer*>& out) const {
  collect(lists_[static_cast<size_t>(SceneKind::MeshRenderer)], out);
}

void SceneRegistry::lights(std::vector<DirectionalLight*>& out) const {
  collect(lists_[static_cast<size_t>(SceneKind::Light)], out);
}

void SceneRegistry::particleSystems(std::vector<ParticleSystem*>& out) const {
  collect(lists_[static_cast<size_t>(SceneKind::Particles)], out);
}

void SceneRegistry::trails(std::vector<TrailRenderer*>& out) const {
  collect(lists_[static_cast<size_t>(SceneKind::Trail)], out);
}

// One pass tracks the lowest tagged camera and the lowest overall. The strict comparison leaves
// the older camera in place when depths are equal.
Camera* SceneRegistry::mainCamera() const {
  Camera* tagged = nullptr;
  Camera* any = nullptr;
  for (SceneComponent* c : lists_[static_cast<size_t>(SceneKind::Camera)]) {
    if (!c->isActiveAndEnabled()) continue;
    auto* cam = static_cast<Camera*>(c);
    if (!any || cam->depth < any->depth) any = cam;
    if (c->gameObject().tag == "MainCamera" && (!tagged || cam->depth < tagged->depth)) tagged = cam;
  }
  return tagged ? tagged : any;
}

}  // namespace engine
