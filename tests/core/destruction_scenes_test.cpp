// Deferred destruction, weak refs, and scene loads that keep survivors and statics.
#include "recorder.h"

#include <gtest/gtest.h>

using namespace engine;
using hvtest::Journal;
using hvtest::Recorder;

TEST(Destruction, IsDeferredToTheEndOfTheFrameAndRefsReadAbsentAfter) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  GameObject* victim = w.createObject("Victim");
  victim->addComponent<Recorder>(j, "v");
  Ref<GameObject> ref(victim);
  Ref<Recorder> compRef(victim->getComponent<Recorder>());
  struct Killer : Component {
    GameObject* target = nullptr;
    bool refAliveAfterDestroy = false;
    void update() override {
      if (!target) return;
      Ref<GameObject> r(target);
      world().destroy(target);
      refAliveAfterDestroy = static_cast<bool>(r) && target->destroyPending();
      target = nullptr;
    }
  };
  auto* k = w.createObject("Killer")->addComponent<Killer>();
  k->target = victim;
  w.step(0.02f);
  EXPECT_TRUE(k->refAliveAfterDestroy);  // the object lives to the end of the frame
  EXPECT_FALSE(ref);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(w.find("Victim"), nullptr);
  EXPECT_EQ(j.with("v.destroy").size(), 1u);
  EXPECT_EQ(j.with("v.disable").size(), 1u);
}

TEST(Destruction, ChildrenGoWithTheirParentAndDelayedDestructionWaits) {
  World w;
  GameObject* p = w.createObject("P");
  Ref<GameObject> child(w.createObject("C", p));
  Ref<GameObject> later(w.createObject("Later"));
  w.destroy(later.get(), 0.1);
  w.destroy(p);
  w.step(0.02f);
  EXPECT_FALSE(child);
  EXPECT_TRUE(later);
  for (int i = 0; i < 5; ++i) w.step(0.02f);
  EXPECT_FALSE(later);
}

TEST(Destruction, DestroyingOneComponentKeepsTheObject) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  GameObject* o = w.createObject("O");
  auto* r = o->addComponent<Recorder>(j, "r");
  Ref<Recorder> ref(r);
  w.destroy(r);
  EXPECT_EQ(o->getComponent<Recorder>(), nullptr);  // no longer found, even within the frame
  w.step(0.02f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(w.find("O"), o);
  EXPECT_TRUE(j.with("r.update").empty());
}

namespace {
// A manager whose static instance must read as absent once its scene is gone.
struct Manager : Component {
  static Ref<Manager> sInstance;
  static int sBuilt;
  int generation = 0;
  void awake() override {
    sInstance = this;
    generation = ++sBuilt;
  }
};
Ref<Manager> Manager::sInstance;
int Manager::sBuilt = 0;
}  // namespace

TEST(Scenes, LoadingDestroysAllButSurvivorsAndStaticRefsFollow) {
  World w;
  int builds = 0;
  w.registerScene("SideControl", [&](World& world) {
    ++builds;
    world.createObject("GameManager")->addComponent<Manager>();
    world.createObject("Court");
  });
  w.loadSceneNow("SideControl");
  GameObject* keeper = w.createObject("Music");
  keeper->dontDestroyOnLoad();
  ASSERT_TRUE(Manager::sInstance);
  const int first = Manager::sInstance->generation;
  Ref<Manager> old = Manager::sInstance;
  w.step(0.02f);

  w.loadScene("SideControl");  // takes effect at the end of the frame
  EXPECT_EQ(Manager::sInstance->generation, first);
  w.step(0.02f);
  EXPECT_FALSE(old);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(w.find("Music"), keeper);
  ASSERT_TRUE(Manager::sInstance);
  EXPECT_EQ(Manager::sInstance->generation, first + 1);  // a fresh manager from the new build
  EXPECT_EQ(w.findObjectsOfType<Manager>().size(), 1u);
  EXPECT_EQ(w.activeScene(), "SideControl");
  EXPECT_EQ(w.sceneLoadCount(), 2);
}

TEST(Prefabs, InstantiateBuildsAFreshTree) {
  World w;
  w.registerPrefab("_Goball", [](World& world, GameObject* parent) {
    GameObject* b = world.createObject("_Goball", parent);
    world.createObject("Trail", b);
    return b;
  });
  GameObject* a = w.instantiate("_Goball");
  GameObject* b = w.instantiate("_Goball");
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_NE(a->findChild("Trail"), nullptr);
  EXPECT_EQ(w.instantiate("NoSuchPrefab"), nullptr);
}
