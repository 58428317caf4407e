#include "engine/core/world.h"

#include "engine/core/log.h"
#include "engine/core/scratch.h"

#include <algorithm>

namespace engine {
namespace {
World* gCurrent = nullptr;
uint64_t gWorldIds = 0;
constexpr double kTimeEpsilon = 1e-6;

enum Stage { kIdle = 0, kStarts, kPhysics, kInput, kUpdate, kRoutines, kTimers, kLate, kRender, kEndOfFrame, kDestroy };
}  // namespace

World& world() { return *gCurrent; }
bool hasWorld() { return gCurrent != nullptr; }

World::World() : id_(++gWorldIds) {
  gCurrent = this;
  // Room for what a busy frame keeps, so steady play does not grow these lists.
  timers_.reserve(64);
  dueTimers_.reserve(64);
}

World::~World() {
  {
    // What the last objects write as they go is one burst, durable before the store closes.
    Prefs::Batch burst(prefs_);
    // Tear down without calling hooks into half-destroyed game code order: disable, then destroy.
    for (auto& r : routines_)
      if (r->handle) r->handle.destroy();
    routines_.clear();
    timers_.clear();
    for (auto& o : objects_)
      if (!o->parent_) markDestroy(o.get());
    flushDestroyed();
    objects_.clear();
  }
  if (gCurrent == this) gCurrent = nullptr;
}

void World::observe(const char* name) {
  if (stageObserver_) stageObserver_(name);
}

GameObject* World::createObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject* o = objects_.back().get();
  ++objectsCreated_;
  structureChanged();
  if (parent) o->setParent(parent, false);
  return o;
}

void World::markDestroy(GameObject* obj) {
  if (!obj || obj->destroyPending_) return;
  obj->destroyPending_ = true;
  pendingDestroy_.push_back(obj);
}

void World::destroy(GameObject* obj, double delaySeconds) {
  if (!obj) return;
  if (delaySeconds > 0) {
    Ref<GameObject> ref(obj);
    invokeGlobal(delaySeconds, [this, ref] {
      if (ref) markDestroy(ref.get());
    });
    return;
  }
  markDestroy(obj);
}

void World::destroy(Component* c) {
  if (!c || c->destroyPending_) return;
  c->destroyPending_ = true;
  structureChanged();
  pendingComponentDestroy_.push_back(c);
}

GameObject* World::find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->name_ == name && !o->destroyPending_ && o->activeInHierarchy()) return o.get();
  return nullptr;
}

GameObject* World::findIncludingInactive(std::string_view name) const {
  for (auto& o : objects_)
    if (o->name_ == name && !o->destroyPending_) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  roots(out);
  return out;
}

void World::roots(std::vector<GameObject*>& out) const {
  out.clear();
  for (auto& o : objects_)
    if (!o->parent_) out.push_back(o.get());
}

void World::registerPrefab(const std::string& name, PrefabBuilder builder) { prefabs_[name] = std::move(builder); }

GameObject* World::instantiate(const std::string& prefab, GameObject* parent) {
  auto it = prefabs_.find(prefab);
  if (it == prefabs_.end()) {
    log::errorf("Cannot instantiate {}: no such prefab", prefab);
    return nullptr;
  }
  return it->second(*this, parent);
}

void World::registerScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

void World::loadScene(const std::string& name) {
  if (!scenes_.count(name)) {
    log::errorf("Scene {} is not registered", name);
    return;
  }
  pendingScene_ = name;
}

void World::loadSceneNow(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    log::errorf("Scene {} is not registered", name);
    return;
  }
  if (stage_ != kIdle && stage_ != kDestroy) {  // never free objects under a running hook
    pendingScene_ = name;
    return;
  }
  pendingScene_.reset();
  // A scene load is one burst for the store: what the old scene writes as it goes and what the
  // new one's awakes set are durable together when the load ends.
  Prefs::Batch burst(prefs_);
  for (auto& o : objects_)
    if (!o->parent_ && !o->survivesLoads_) markDestroy(o.get());
  flushDestroyed();
  activeScene_ = name;
  ++sceneLoads_;
  SceneBuilder builder = it->second;  // the builder may register scenes
  builder(*this);
}

// ---- frame loop --------------------------------------------------------------------------

template <typename Fn>
void World::forEachLive(uint8_t hook, Fn&& fn) {
  HookList& h = hookLists_[hook == Component::kUpdateHook ? 0 : hook == Component::kFixedUpdateHook ? 1 : 2];
  if (h.generation != generation_ || h.unusedMarks != unusedMarks_) {
    h.components.clear();
    h.live.clear();
    h.liveAt.clear();
    // A hook once found unused stays so: such components leave the candidates for good.
    std::erase_if(h.candidates, [hook](const Component* c) { return (c->unusedHooks_ & hook) != 0; });
    for (Component* c : h.candidates) {
      if (!c->owner_->destroyPending_ && c->owner_->activeInHierarchy()) {
        h.live.push_back(c);
        h.liveAt.push_back(static_cast<uint32_t>(h.components.size()));
      }
      h.components.push_back(c);
    }
    h.generation = generation_;
    h.unusedMarks = unusedMarks_;
  }
  auto visit = [&](Component* c) {
    if ((c->unusedHooks_ & hook) || c->destroyPending_ || !c->started_ || !c->enabled_ || c->owner_->destroyPending_) return;
    if (!c->owner_->activeInHierarchy()) return;
    fn(c);
  };
  // Components that come during the pass wait for the next one (a copy of the list, kept).
  // Those left out of `live` had an inactive or going object, and activation changes only with
  // the generation: while it holds they would be passed over anyway.
  const size_t n = h.components.size();
  const uint64_t generation = generation_;
  size_t next = 0;  // the place in `components` after the last one visited
  for (size_t k = 0; k < h.live.size(); ++k) {
    if (generation_ != generation) break;
    visit(h.live[k]);
    next = h.liveAt[k] + 1;
  }
  if (generation_ == generation) return;
  for (size_t i = next; i < n; ++i) visit(h.components[i]);
}

void World::runStarts() {
  if (startsSeenGeneration_ == generation_ && startsSeenEnables_ == enables_) return;
  const uint64_t generation = generation_, enables = enables_;
  // The starts of one pass (a scene's first frame: defaults, clocks, first volumes) write as one
  // burst, durable together when the pass ends.
  Prefs::Batch burst(prefs_);
  // Starts may add components; those start in this pass too (before any update of theirs).
  // Only the unstarted are walked: the others would be passed over.
  for (size_t i = 0; i < unstarted_.size(); ++i) {
    Component* c = unstarted_[i];
    if (c->started_ || c->destroyPending_ || !c->enabled_ || !c->awoken_) continue;
    if (c->owner_->destroyPending_ || !c->owner_->activeInHierarchy()) continue;
    c->started_ = true;
    c->start();
  }
  std::erase_if(unstarted_, [](const Component* c) { return c->started_; });
  // A change during the pass may have made one it passed startable: look again next time.
  if (generation_ == generation && enables_ == enables) {
    startsSeenGeneration_ = generation;
    startsSeenEnables_ = enables;
  }
}

void World::runPhysicsSteps() {
  accumulator_ += time_.frameDeltaTime;
  const double fixed = Time::kFixedDeltaTime;
  while (accumulator_ + kTimeEpsilon >= fixed) {
    accumulator_ -= fixed;
    time_.fixedTime += fixed;
    time_.inFixedStep = true;
    forEachLive(Component::kFixedUpdateHook, [](Component* c) { c->fixedUpdate(); });
    if (physics_) physics_->simulate(Time::kFixedDeltaTime);
    time_.inFixedStep = false;
    ++time_.physicsSteps;
    runRoutines(WaitKind::PhysicsStep);
  }
  if (accumulator_ < 0) accumulator_ = 0;
}

void World::step(float dtSeconds) {
  float raw = dtSeconds < 0 ? 0 : std::min(dtSeconds, Time::kMaximumDeltaTime);
  time_.unscaledDeltaTime = raw;
  time_.frameDeltaTime = raw * time_.timeScale;
  time_.time += time_.frameDeltaTime;
  time_.unscaledTime += raw;
  if (clock_.scripted()) clock_.advance(raw);

  stage_ = kStarts;
  observe("starts");
  runStarts();

  stage_ = kPhysics;
  observe("physics");
  runPhysicsSteps();

  stage_ = kInput;
  observe("input");
  input_.beginFrame();

  stage_ = kStarts;
  runStarts();

  stage_ = kUpdate;
  observe("update");
  forEachLive(Component::kUpdateHook, [](Component* c) { c->update(); });

  stage_ = kRoutines;
  observe("routines");
  runRoutines(WaitKind::Frame);

  stage_ = kTimers;
  observe("timers");
  runTimers();

  stage_ = kLate;
  observe("late");
  forEachLive(Component::kLateUpdateHook, [](Component* c) { c->lateUpdate(); });

  stage_ = kRender;
  observe("render");
  if (render_) render_();

  stage_ = kEndOfFrame;
  observe("endOfFrame");
  runRoutines(WaitKind::EndOfFrame);

  stage_ = kDestroy;
  observe("destroy");
  flushDestroyed();
  if (pendingScene_) {
    std::string name = *pendingScene_;
    loadSceneNow(name);
  }
  ++time_.frameCount;
  stage_ = kIdle;
}

// ---- routines ----------------------------------------------------------------------------

RoutineId World::startRoutine(Component* owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return 0;
  if (owner && (owner->destroyPending_ || !owner->owner_->activeInHierarchy())) {
    log::warningf("Routine not started: {} is inactive", owner->owner_->name());
    h.destroy();
    return 0;
  }
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = nextRoutineId_++;
  entry->handle = h;
  entry->owner = owner;
  h.promise().world = this;
  h.promise().owner = owner;
  h.promise().id = entry->id;
  RoutineEntry& r = *entry;
  routines_.push_back(std::move(entry));
  RoutineId id = r.id;
  resumeRoutine(r);
  return id;
}

bool World::routineReady(const RoutineEntry& r, WaitKind which) const {
  const WaitState& w = r.handle.promise().wait;
  const uint64_t frame = time_.frameCount;
  // A wait begun between frames (set-up code, tools) counts as begun in the frame before.
  const bool laterFrame = frame > w.frame || (w.stage == kIdle && frame == w.frame);
  switch (w.kind) {
    case WaitKind::Frame: return which == WaitKind::Frame && laterFrame;
    case WaitKind::Seconds: return which == WaitKind::Frame && laterFrame && time_.time + kTimeEpsilon >= w.until;
    case WaitKind::RealSeconds:
      return which == WaitKind::Frame && laterFrame && time_.unscaledTime + kTimeEpsilon >= w.until;
    case WaitKind::Until: return which == WaitKind::Frame && laterFrame && w.predicate && w.predicate();
    case WaitKind::EndOfFrame:
      return which == WaitKind::EndOfFrame && (frame > w.frame || w.stage < kEndOfFrame);
    case WaitKind::PhysicsStep: return which == WaitKind::PhysicsStep && time_.physicsSteps > w.physicsStep;
    case WaitKind::Routine:
    case WaitKind::None: return false;
  }
  return false;
}

void World::resumeRoutine(RoutineEntry& r) {
  r.handle.promise().wait = WaitState{};
  r.running = true;
  r.handle.resume();
  r.running = false;
  if (r.dead) {
    r.handle.destroy();
    r.handle = {};
    return;
  }
  if (r.handle.done()) finishRoutine(r);
}

void World::finishRoutine(RoutineEntry& r) {
  RoutineId id = r.id;
  r.dead = true;
  r.handle.destroy();
  r.handle = {};
  // A parent waiting on this routine carries on now.
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& p = *routines_[i];
    if (p.dead || p.running || !p.handle) continue;
    const WaitState& w = p.handle.promise().wait;
    if (w.kind == WaitKind::Routine && w.child == id) {
      resumeRoutine(p);
      break;
    }
  }
}

void World::runRoutines(WaitKind which) {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& r = *routines_[i];
    if (r.dead || r.running || !r.handle) continue;
    if (routineReady(r, which)) resumeRoutine(r);
  }
  pruneRoutines();
}

void World::pruneRoutines() {
  for (auto& r : routines_)
    if (r->running) return;  // inside a routine: prune later
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) { return r->dead && !r->handle; });
}

void World::stopRoutine(RoutineId id) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& r = *routines_[i];
    if (r.id != id || r.dead) continue;
    r.dead = true;
    RoutineId child = 0;
    if (r.handle && !r.running) {
      if (r.handle.promise().wait.kind == WaitKind::Routine) child = r.handle.promise().wait.child;
      r.handle.destroy();
      r.handle = {};
    }
    if (child) stopRoutine(child);
    return;
  }
}

void World::stopRoutinesOf(const Component* owner) {
  std::vector<RoutineId> ids;
  for (auto& r : routines_)
    if (r->owner == owner && !r->dead) ids.push_back(r->id);
  for (RoutineId id : ids) stopRoutine(id);
}

bool World::isRoutineRunning(RoutineId id) const {
  for (auto& r : routines_)
    if (r->id == id) return !r->dead;
  return false;
}

// ---- timers ------------------------------------------------------------------------------

TimerId World::addTimer(Component* owner, double delay, double interval, TimerFunction fn) {
  TimerId id = nextTimerId_++;
  timers_.push_back({id, Ref<Component>(owner), owner != nullptr, time_.time + std::max(0.0, delay), interval, std::move(fn)});
  return id;
}

TimerId World::invokeGlobal(double delaySeconds, TimerFunction fn) {
  return addTimer(nullptr, delaySeconds, -1, std::move(fn));
}

void World::cancelTimer(TimerId id) {
  for (auto& t : timers_)
    if (t.id == id) t.fn = nullptr;
}

void World::cancelTimersOf(const Component* owner) {
  for (auto& t : timers_)
    if (t.hasOwner && t.owner.get() == owner) t.fn = nullptr;
}

bool World::hasTimersOf(const Component* owner) const {
  for (auto& t : timers_)
    if (t.fn && t.hasOwner && t.owner.get() == owner) return true;
  return false;
}

void World::runTimers() {
  // A member list, so a steady frame allocates nothing here; timers never run re-entrantly.
  auto& due = dueTimers_;
  due.clear();
  for (auto& t : timers_)
    if (t.fn && t.due <= time_.time + kTimeEpsilon) due.emplace_back(t.due, t.id);
  std::sort(due.begin(), due.end());
  for (auto& [when, id] : due) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [id = id](const TimerEntry& t) { return t.id == id; });
    if (it == timers_.end() || !it->fn) continue;
    if (it->hasOwner && !it->owner) {
      it->fn = nullptr;
      continue;
    }
    // Called from a copy (a one-shot's is moved out): the call may add timers, and timers_
    // may move its entries, closures and all, while it runs.
    TimerFunction fn = it->interval < 0 ? std::move(it->fn) : it->fn;
    if (it->interval < 0) it->fn = nullptr;
    else it->due = std::max(it->due + it->interval, time_.time + (it->interval == 0 ? 1e-9 : 0));
    fn();  // may add timers (timers_ may reallocate; `it` is not used after this)
  }
  std::erase_if(timers_, [](const TimerEntry& t) { return !t.fn || (t.hasOwner && !t.owner); });
}

// ---- destruction -------------------------------------------------------------------------

void World::destroyComponentNow(Component* c) {
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->onDisable();
  }
  if (c->awoken_) c->onDestroy();
  stopRoutinesOf(c);
  cancelTimersOf(c);
  c->markDead();
  ++componentsDestroyed_;
}

void World::destroyNow(GameObject* obj) {
  // Disable the subtree, then destroy it: children first, as the hooks expect live parents.
  static NestedScratch<GameObject*> scratch;  // destroy hooks may destroy more at once
  NestedScratch<GameObject*>::Lease lease(scratch);
  std::vector<GameObject*>& subtree = *lease;
  subtree.push_back(obj);
  for (size_t i = 0; i < subtree.size(); ++i)
    for (GameObject* ch : subtree[i]->children_) subtree.push_back(ch);
  for (GameObject* o : subtree) o->destroyPending_ = true;
  structureChanged();
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
    for (auto& c : (*it)->components_) {
      c->destroyPending_ = true;
      destroyComponentNow(c.get());
    }
  if (obj->parent_) std::erase(obj->parent_->children_, obj);
  obj->parent_ = nullptr;
  for (GameObject* o : subtree) o->markDead();
  objectsDestroyed_ += subtree.size();
  componentsDirty_ = true;
}

void World::flushDestroyed() {
  bool any = false;
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    any = true;
    auto comps = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (Component* c : comps) {
      if (!c->lifeToken()->alive) continue;
      destroyComponentNow(c);
      componentsDirty_ = true;
      lostComponents_.push_back(c->owner_);
    }
    auto objs = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (GameObject* o : objs)
      if (o->lifeToken()->alive) destroyNow(o);
  }
  if (!any && !componentsDirty_) return;
  structureChanged();
  // Drop dead components from the update lists, then free them and their objects.
  auto dead = [](const Component* c) { return !c->lifeToken()->alive; };
  std::erase_if(components_, dead);
  for (HookList& h : hookLists_) std::erase_if(h.candidates, dead);
  std::erase_if(unstarted_, dead);
  // A component dies on its own (then its object is listed above) or with its object: only the
  // listed objects that live on hold dead components.
  for (GameObject* o : lostComponents_) {
    if (!o->lifeToken()->alive) continue;
    std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return !c->lifeToken()->alive; });
  }
  lostComponents_.clear();
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->lifeToken()->alive; });
  componentsDirty_ = false;
}

// ---- application events and contacts -----------------------------------------------------

void World::applicationPause(bool p) {
  paused_ = p;
  if (p) input_.reset();
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->destroyPending_ || !c->awoken_ || !c->owner_->activeInHierarchy()) continue;
    c->onApplicationPause(p);
  }
}

void World::applicationFocus(bool f) {
  if (f == focused_) return;
  focused_ = f;
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->destroyPending_ || !c->awoken_ || !c->owner_->activeInHierarchy()) continue;
    c->onApplicationFocus(f);
  }
}

void World::applicationQuit() {
  quit_ = true;
  // Every component's last save on the way out: one burst.
  Prefs::Batch burst(prefs_);
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->destroyPending_ || !c->awoken_ || !c->owner_->activeInHierarchy()) continue;
    c->onApplicationQuit();
  }
}

namespace {
// Made with the program, not at the first contact of play. A handler may deliver contacts in turn.
NestedScratch<Ref<Component>> contactScratch;

template <typename Fn>
void dispatchTo(GameObject& target, Fn&& fn) {
  if (target.destroyPending() || !target.activeInHierarchy()) return;
  NestedScratch<Ref<Component>>::Lease list(contactScratch);
  for (auto& c : target.components()) list->emplace_back(c.get());
  // Disabled components hear contacts too, so they can switch themselves on in response.
  for (auto& c : *list)
    if (c && !c->gameObject().destroyPending()) fn(*c);
}
}  // namespace

void World::dispatchCollisionEnter(GameObject& t, const Contact& c) {
  dispatchTo(t, [&](Component& comp) { comp.onCollisionEnter(c); });
}
void World::dispatchCollisionExit(GameObject& t, const Contact& c) {
  dispatchTo(t, [&](Component& comp) { comp.onCollisionExit(c); });
}
void World::dispatchTriggerEnter(GameObject& t, const Contact& c) {
  dispatchTo(t, [&](Component& comp) { comp.onTriggerEnter(c); });
}
void World::dispatchTriggerExit(GameObject& t, const Contact& c) {
  dispatchTo(t, [&](Component& comp) { comp.onTriggerExit(c); });
}

}  // namespace engine
