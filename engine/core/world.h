// The world: every scene object, the frame loop, time, timers, routines, scenes, input,
// preferences and the device clock.
//
// One frame (step(dt)), in this order:
//   1. starts of components that have not started yet
//   2. physics steps at a fixed 0.02 s from an accumulator; each step: fixedUpdate,
//      simulation (contact and trigger hooks are called from inside it), then routines
//      waiting for the physics step
//   3. input snapshot
//   4. starts of components added since (1)
//   5. update
//   6. routines waiting a frame, seconds, real seconds or a predicate
//   7. timers due
//   8. lateUpdate
//   9. render
//  10. routines waiting for the end of the frame
//  11. destruction of everything destroyed during the frame, then a pending scene load
#pragma once

#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The physics layer plugs in here; the world calls it once per fixed step.
class PhysicsSimulator {
 public:
  virtual ~PhysicsSimulator() = default;
  virtual void simulate(float step) = 0;
};

using SceneBuilder = std::function<void(World&)>;
using PrefabBuilder = std::function<GameObject*(World&, GameObject* parent)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Objects.
  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  void destroy(GameObject* obj, double delaySeconds = 0);
  void destroy(Component* c);
  // First active object with that name, in creation order.
  GameObject* find(std::string_view name) const;
  GameObject* findIncludingInactive(std::string_view name) const;
  std::vector<GameObject*> roots() const;
  void roots(std::vector<GameObject*>& out) const;  // into a kept list (cleared first)
  size_t objectCount() const { return objects_.size(); }
  // Objects made and destroyed since the world began (tools tell eventful frames by them).
  uint64_t objectsCreated() const { return objectsCreated_; }
  uint64_t objectsDestroyed() const { return objectsDestroyed_; }
  // Components added to objects and destroyed since the world began (likewise).
  uint64_t componentsCreated() const { return componentsCreated_; }
  uint64_t componentsDestroyed() const { return componentsDestroyed_; }

  // The answer is kept until an object or component comes or goes or changes activation, so
  // asking every frame costs a comparison.
  template <typename T>
  T* findObjectOfType(bool includeInactive = false) const {
    struct Kept {
      uint64_t world = 0, generation = 0;
      T* found = nullptr;
    };
    static Kept kept[2];
    Kept& k = kept[includeInactive ? 1 : 0];
    if (k.world == id_ && k.generation == generation_) return k.found;
    T* found = nullptr;
    for (auto& o : objects_) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      if ((found = o->getComponent<T>())) break;
    }
    k = {id_, generation_, found};
    return found;
  }
  template <typename T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    findObjectsOfType<T>(out, includeInactive);
    return out;
  }
  // Into a list the caller keeps (cleared first): no allocation once it has room.
  template <typename T>
  void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    for (auto& o : objects_) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      o->template appendComponents<T>(out);
    }
  }

  // Prefabs: named builders that make a fresh copy of an object tree.
  void registerPrefab(const std::string& name, PrefabBuilder builder);
  GameObject* instantiate(const std::string& prefab, GameObject* parent = nullptr);
  bool hasPrefab(const std::string& name) const { return prefabs_.count(name) != 0; }

  // Scenes.
  void registerScene(const std::string& name, SceneBuilder builder);
  bool hasScene(const std::string& name) const { return scenes_.count(name) != 0; }
  // Takes effect at the end of the current frame.
  void loadScene(const std::string& name);
  // Loads now (start-up, tests); destroys non-surviving objects first.
  void loadSceneNow(const std::string& name);
  const std::string& activeScene() const { return activeScene_; }
  int sceneLoadCount() const { return sceneLoads_; }

  // The frame loop.
  void step(float dtSeconds);
  void setPhysics(PhysicsSimulator* sim) { physics_ = sim; }
  void setRenderHook(std::function<void()> hook) { render_ = std::move(hook); }
  // False in runs that never draw (headless): components skip work only a picture needs, such
  // as bending meshes or building vertices, and never anything an outcome depends on.
  void setPicturesWanted(bool on) { picturesWanted_ = on; }
  bool picturesWanted() const { return picturesWanted_; }
  // Called with the frame's stage as it runs; for tests and tools.
  void setStageObserver(std::function<void(const char*)> obs) { stageObserver_ = std::move(obs); }

  const Time& time() const { return time_; }
  void setTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }
  float timeScale() const { return time_.timeScale; }

  // Application events.
  void applicationPause(bool paused);
  // Delivered only on a change; the app starts focused.
  void applicationFocus(bool focused);
  bool focused() const { return focused_; }
  void applicationQuit();
  bool quitRequested() const { return quit_; }
  bool paused() const { return paused_; }

  Input& input() { return input_; }
  Prefs& prefs() { return prefs_; }
  DeviceClock& clock() { return clock_; }

  // Engine timers not owned by a component (delayed destruction, tools).
  TimerId invokeGlobal(double delaySeconds, TimerFunction fn);

  // Internal: used by components and the physics layer.
  void dispatchCollisionEnter(GameObject& target, const Contact& c);
  void dispatchCollisionExit(GameObject& target, const Contact& c);
  void dispatchTriggerEnter(GameObject& target, const Contact& c);
  void dispatchTriggerExit(GameObject& target, const Contact& c);
  TimerId addTimer(Component* owner, double delay, double interval, TimerFunction fn);
  void cancelTimer(TimerId id);
  void cancelTimersOf(const Component* owner);
  bool hasTimersOf(const Component* owner) const;
  RoutineId startRoutine(Component* owner, Routine routine);
  void stopRoutine(RoutineId id);
  void stopRoutinesOf(const Component* owner);
  bool isRoutineRunning(RoutineId id) const;
  int stage() const { return stage_; }
  void registerComponent(Component* c) {
    components_.push_back(c);
    for (HookList& h : hookLists_) h.candidates.push_back(c);
    unstarted_.push_back(c);
    ++componentsCreated_;
    structureChanged();
  }
  // Objects or components came, went, moved or changed activation (lookups kept are stale).
  void structureChanged() { ++generation_; }
  // Changes with every structureChanged(), and differs between worlds: a key for answers
  // that depend only on which objects and components there are and how they hang together.
  uint64_t structureGeneration() const { return generation_; }
  uint64_t worldId() const { return id_; }
  // A component was enabled (it may start now); a component's base hook ran (it is not called
  // for that hook again).
  void componentEnabled() { ++enables_; }
  void hookUnused() { ++unusedMarks_; }

 private:
  struct TimerEntry {
    TimerId id;
    Ref<Component> owner;
    bool hasOwner;
    double due;
    double interval;  // < 0: once
    TimerFunction fn;
  };
  struct RoutineEntry {
    RoutineId id;
    Routine::Handle handle;
    Component* owner;
    bool dead = false;
    bool running = false;
  };

  void runStarts();
  void runPhysicsSteps();
  void runRoutines(WaitKind which);
  bool routineReady(const RoutineEntry& r, WaitKind which) const;
  void resumeRoutine(RoutineEntry& r);
  void finishRoutine(RoutineEntry& r);
  void pruneRoutines();
  void runTimers();
  void flushDestroyed();
  void destroyNow(GameObject* obj);
  void destroyComponentNow(Component* c);
  void markDestroy(GameObject* obj);
  void observe(const char* stage);
  template <typename Fn>
  void forEachLive(uint8_t hook, Fn&& fn);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;  // creation order; compacted at the end of a frame
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Component*> pendingComponentDestroy_;
  std::vector<TimerEntry> timers_;
  std::vector<std::pair<double, TimerId>> dueTimers_;  // scratch of runTimers
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::map<std::string, SceneBuilder> scenes_;
  std::map<std::string, PrefabBuilder> prefabs_;
  std::optional<std::string> pendingScene_;
  std::string activeScene_;
  int sceneLoads_ = 0;
  Time time_;
  double accumulator_ = 0;
  PhysicsSimulator* physics_ = nullptr;
  std::function<void()> render_;
  std::function<void(const char*)> stageObserver_;
  Input input_;
  Prefs prefs_;
  DeviceClock clock_;
  uint64_t nextTimerId_ = 1;
  uint64_t nextRoutineId_ = 1;
  int stage_ = 0;
  bool paused_ = false;
  bool focused_ = true;
  bool quit_ = false;
  bool componentsDirty_ = false;
  bool picturesWanted_ = true;
  uint64_t id_;              // unique for the run: kept lookups know which world they are of
  uint64_t generation_ = 0;  // see structureChanged()
  uint64_t enables_ = 0, unusedMarks_ = 0;
  // What the last pass of starts saw: while nothing came, was enabled or changed activation,
  // every component it left unstarted stays unstartable, and the pass is skipped.
  uint64_t startsSeenGeneration_ = ~uint64_t{0}, startsSeenEnables_ = ~uint64_t{0};
  // Per hook (update, fixed update, late update): the components that may use it, in creation
  // order, remade when the components or their used hooks change.
  struct HookList {
    // Every component not yet seen to leave the hook unused, in creation order (so a list is
    // remade from these, not from every component).
    std::vector<Component*> candidates;
    std::vector<Component*> components;
    // Of those, the ones whose object was active (and not going) when the list was made, with
    // their places in `components`: a pass walks these while nothing comes, goes or changes
    // activation, and the whole list from there on once something does.
    std::vector<Component*> live;
    std::vector<uint32_t> liveAt;
    uint64_t generation = ~uint64_t{0}, unusedMarks = ~uint64_t{0};
  };
  HookList hookLists_[3];
  // The components not started yet, in creation order: a pass of starts walks these.
  std::vector<Component*> unstarted_;
  // Live objects that lost a component in this flush of destruction (their lists are compacted).
  std::vector<GameObject*> lostComponents_;
  uint64_t objectsCreated_ = 0, objectsDestroyed_ = 0;
  uint64_t componentsCreated_ = 0, componentsDestroyed_ = 0;
};

// The world the game runs in (the most recently created one that still exists).
World& world();
bool hasWorld();

}  // namespace engine
