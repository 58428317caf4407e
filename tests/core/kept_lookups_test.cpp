// What the world keeps between frames to answer quickly (the active-in-hierarchy flag, lookups by
// type, hooks a component does not use) must always give the answer a fresh walk would give.
#include "recorder.h"

#include <gtest/gtest.h>

#include <random>

using namespace engine;

namespace {

struct Marker : Component {};
struct OtherMarker : Component {};

// The definition: active itself and every ancestor active.
bool walkedActive(const GameObject* o) {
  for (; o; o = o->parent())
    if (!o->activeSelf()) return false;
  return true;
}

// The definition of findObjectOfType: the first object in creation order, active unless asked.
template <typename T>
T* walkedFind(const std::vector<ObjectRef>& inOrder, bool includeInactive) {
  for (const ObjectRef& r : inOrder) {
    GameObject* o = r.get();
    if (!o || (!includeInactive && !walkedActive(o))) continue;
    if (T* t = o->getComponent<T>()) return t;
  }
  return nullptr;
}

}  // namespace

TEST(KeptLookups, ActiveInHierarchyAndFindByTypeFollowEveryChange) {
  // Random activations, re-parentings, components added and removed, objects destroyed; after
  // each change and each frame the kept answers match the walked ones.
  World w;
  std::vector<ObjectRef> objects;
  for (int i = 0; i < 12; ++i) objects.emplace_back(w.createObject("O" + std::to_string(i)));
  std::mt19937 rng(11);
  auto pick = [&]() -> GameObject* {
    std::vector<GameObject*> alive;
    for (const ObjectRef& r : objects)
      if (GameObject* o = r.get(); o && !o->destroyPending()) alive.push_back(o);
    if (alive.empty()) return nullptr;
    return alive[rng() % alive.size()];
  };
  auto check = [&](int round) {
    for (const ObjectRef& r : objects) {
      if (GameObject* o = r.get()) {
        ASSERT_EQ(o->activeInHierarchy(), walkedActive(o)) << o->name() << " round " << round;
      }
    }
    for (bool inactive : {false, true}) {
      ASSERT_EQ(w.findObjectOfType<Marker>(inactive), walkedFind<Marker>(objects, inactive)) << "round " << round;
      ASSERT_EQ(w.findObjectOfType<OtherMarker>(inactive), walkedFind<OtherMarker>(objects, inactive)) << "round " << round;
    }
  };
  for (int round = 0; round < 400; ++round) {
    GameObject* a = pick();
    GameObject* b = pick();
    if (!a) break;
    switch (rng() % 7) {
      case 0: a->setActive(!a->activeSelf()); break;
      case 1: if (b && b != a) a->setParent(b); break;
      case 2: a->setParent(nullptr); break;
      case 3: a->addComponent<Marker>(); break;
      case 4: if (auto* m = a->getComponent<Marker>()) w.destroy(m); break;
      case 5: a->addComponent<OtherMarker>(); break;
      case 6:
        if (rng() % 4 == 0) w.destroy(a);
        else objects.emplace_back(w.createObject("N" + std::to_string(round), rng() % 2 ? a : nullptr));
        break;
    }
    check(round);
    if (round % 5 == 0) {
      w.step(1.0f / 60);
      check(round);
    }
  }
}

TEST(KeptLookups, HooksRunForTheComponentsThatHaveThem) {
  struct Counter : Component {
    int updates = 0, lates = 0, fixeds = 0;
  };
  struct OnlyLate : Counter {
    void lateUpdate() override { ++lates; }
  };
  struct Everything : Counter {
    void update() override { ++updates; }
    void fixedUpdate() override { ++fixeds; }
    void lateUpdate() override { ++lates; }
  };
  World w;
  auto* late = w.createObject("L")->addComponent<OnlyLate>();
  auto* all = w.createObject("E")->addComponent<Everything>();
  for (int i = 0; i < 6; ++i) w.step(0.02f);
  EXPECT_EQ(late->lates, 6);
  EXPECT_EQ(late->updates, 0);
  EXPECT_EQ(all->updates, 6);
  EXPECT_EQ(all->fixeds, 6);
  EXPECT_EQ(all->lates, 6);
  // Deactivated and back: the hooks it has still run.
  all->gameObject().setActive(false);
  w.step(0.02f);
  all->gameObject().setActive(true);
  w.step(0.02f);
  EXPECT_EQ(all->updates, 7);
}

TEST(KeptLookups, QuietFramesStillStartWhatIsEnabledOrAddedLater) {
  // After frames where nothing changes (the world skips its look for starts and keeps its hook
  // lists), an enabled component, one whose object is activated and one added during an update
  // each start before their first update, and one added mid-pass waits for the next frame.
  struct Counted : Component {
    int starts = 0, updates = 0;
    void start() override { ++starts; }
    void update() override { ++updates; }
  };
  struct Spawner : Component {
    Counted* spawned = nullptr;
    bool armed = false;
    void update() override {
      if (armed && !spawned) spawned = gameObject().addComponent<Counted>();
    }
  };
  World w;
  auto* quiet = w.createObject("Quiet")->addComponent<Counted>();
  auto* later = w.createObject("Later")->addComponent<Counted>();
  later->setEnabled(false);
  GameObject* sleeper = w.createObject("Sleeper");
  sleeper->setActive(false);
  auto* asleep = sleeper->addComponent<Counted>();
  auto* spawner = w.createObject("Spawner")->addComponent<Spawner>();
  for (int i = 0; i < 5; ++i) w.step(0.02f);
  EXPECT_EQ(quiet->starts, 1);
  EXPECT_EQ(quiet->updates, 5);
  EXPECT_EQ(later->starts, 0);
  EXPECT_EQ(asleep->starts, 0);

  later->setEnabled(true);
  w.step(0.02f);
  EXPECT_EQ(later->starts, 1);
  EXPECT_EQ(later->updates, 1);

  sleeper->setActive(true);
  w.step(0.02f);
  EXPECT_EQ(asleep->starts, 1);
  EXPECT_EQ(asleep->updates, 1);

  spawner->armed = true;
  w.step(0.02f);
  ASSERT_NE(spawner->spawned, nullptr);
  EXPECT_EQ(spawner->spawned->updates, 0);  // came during the update pass
  w.step(0.02f);
  EXPECT_EQ(spawner->spawned->starts, 1);
  EXPECT_EQ(spawner->spawned->updates, 1);
  EXPECT_EQ(quiet->updates, 9);
}

TEST(KeptLookups, AnObjectActivatedMidPassUpdatesInThatPassWhenItComesLater) {
  // A pass walks only the components whose objects were active when its list was made; once an
  // update changes activation, the rest of the pass goes by the whole list, as a fresh walk would:
  // an object switched back on by an earlier component updates in the same pass (its component
  // had started before), one switched off by an earlier component does not.
  struct Counted : Component {
    int updates = 0;
    void update() override { ++updates; }
  };
  struct Switcher : Component {
    GameObject* wake = nullptr;
    GameObject* sleep = nullptr;
    bool armed = false;
    void update() override {
      if (!armed) return;
      armed = false;
      if (wake) wake->setActive(true);
      if (sleep) sleep->setActive(false);
    }
  };
  World w;
  auto* switcher = w.createObject("Switcher")->addComponent<Switcher>();
  GameObject* napper = w.createObject("Napper");
  auto* napping = napper->addComponent<Counted>();
  GameObject* goer = w.createObject("Goer");
  auto* going = goer->addComponent<Counted>();
  auto* steady = w.createObject("Steady")->addComponent<Counted>();
  w.step(0.02f);  // everything starts and updates once
  napper->setActive(false);
  for (int i = 0; i < 3; ++i) w.step(0.02f);  // quiet frames: the pass list leaves the napper out
  EXPECT_EQ(napping->updates, 1);
  EXPECT_EQ(going->updates, 4);

  switcher->wake = napper;
  switcher->sleep = goer;
  switcher->armed = true;
  w.step(0.02f);
  EXPECT_EQ(napping->updates, 2);  // woken by the switcher, which comes first: updated this pass
  EXPECT_EQ(going->updates, 4);    // put to sleep by it: not
  EXPECT_EQ(steady->updates, 5);
  w.step(0.02f);
  EXPECT_EQ(napping->updates, 3);
  EXPECT_EQ(going->updates, 4);
}

TEST(KeptLookups, ComponentsDestroyedOnTheirOwnLeaveTheirObjectAndEveryPass) {
  // A component destroyed while its object lives leaves the object's list at the end of the
  // frame and is never called again; one destroyed before it ever started never starts; the
  // rest keep their creation order, with newcomers after them.
  hvtest::Journal j;
  World w;
  GameObject* a = w.createObject("A");
  a->addComponent<hvtest::Recorder>(j, "a1");
  auto* a2 = a->addComponent<hvtest::Recorder>(j, "a2");
  a->addComponent<hvtest::Recorder>(j, "a3");
  GameObject* b = w.createObject("B");
  b->setActive(false);
  auto* b1 = b->addComponent<hvtest::Recorder>(j, "b1");
  b->addComponent<hvtest::Recorder>(j, "b2");
  w.step(0.02f);
  w.destroy(a2);
  w.destroy(b1);  // never started: its object is off
  w.step(0.02f);
  EXPECT_EQ(a->components().size(), 2u);
  EXPECT_EQ(b->components().size(), 1u);
  a->addComponent<hvtest::Recorder>(j, "a4");
  b->setActive(true);
  j.lines.clear();
  w.step(0.02f);
  EXPECT_EQ(j.with("b1"), std::vector<std::string>{});
  EXPECT_EQ(j.with("a2"), std::vector<std::string>{});
  std::vector<std::string> updates;
  for (const std::string& l : j.lines)
    if (l.size() > 7 && l.compare(l.size() - 7, 7, ".update") == 0) updates.push_back(l);
  EXPECT_EQ(updates, (std::vector<std::string>{"a1.update", "a3.update", "b2.update", "a4.update"}));
  EXPECT_EQ(j.with("b2.start"), std::vector<std::string>{"b2.start"});
  EXPECT_EQ(j.with("a4.start"), std::vector<std::string>{"a4.start"});
}

TEST(KeptLookups, HooksInheritedFromAClassBetweenRunAndTheBaseVersionsStayQuiet) {
  // A hook overridden by a class in between runs for its subclasses; a class that hands its
  // update on to the base version once is left out from then on, as the base version says.
  struct Between : Component {
    int updates = 0;
    void update() override { ++updates; }
  };
  struct Below : Between {};
  struct HandsOn : Component {
    int updates = 0;
    void update() override {
      ++updates;
      Component::update();
    }
  };
  struct Nothing : Component {};
  World w;
  GameObject* o = w.createObject("O");
  auto* below = o->addComponent<Below>();
  auto* handsOn = o->addComponent<HandsOn>();
  o->addComponent<Nothing>();
  for (int i = 0; i < 4; ++i) w.step(0.02f);
  EXPECT_EQ(below->updates, 4);
  EXPECT_EQ(handsOn->updates, 1);
  // Made later, in a frame whose lists are already made: the same.
  auto* late = o->addComponent<Below>();
  for (int i = 0; i < 3; ++i) w.step(0.02f);
  EXPECT_EQ(late->updates, 3);
  EXPECT_EQ(below->updates, 7);
}
