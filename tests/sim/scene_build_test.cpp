// The scene "SideControl" builds from its content: every named object the play relies on is
// there with the collider kind its role needs, the triggers sit in the order a falling ball
// meets them, the pools and effects wait out of play, and malformed data stops the start
// with a line naming the file and the field.
#include "scene_fixture.h"

#include "gameplay/levels/level_handler.h"
#include "gameplay/levels/player_handler.h"
#include "gameplay/scene/shot_bound.h"

#include "engine/physics/compound_collider.h"
#include "engine/physics/net_cloth.h"
#include "engine/scene3d/animation.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/light.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/scene3d/particle_system.h"

using namespace simtest;

namespace {

// One value for each collider component the table below can ask for. A new value needs its own
// case in HasKind, or the check for it fails even when the object is right.
enum class Kind { Box, Compound, Cylinder, Sphere };

// One expected object: the name it is looked up by in the world, the collider component it must
// carry, and whether that collider reports contacts as a trigger or blocks as a solid.
struct NamedCollider {
  const char* name;
  Kind kind;
  bool trigger;
};

// Asks for the concrete collider class, so a Box row fails on an object that carries only a
// compound collider. The caller must have ruled out a null object first.
bool HasKind(engine::GameObject* go, Kind k) {
  switch (k) {
    case Kind::Box: return go->getComponent<engine::BoxCollider>() != nullptr;
    case Kind::Compound: return go->getComponent<engine::CompoundCollider>() != nullptr;
    case Kind::Cylinder: return go->getComponent<engine::CylinderCollider>() != nullptr;
    case Kind::Sphere: return go->getComponent<engine::SphereCollider>() != nullptr;
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return false;
}

// Height of the trigger's upper face in the world. It holds for an upright, unscaled cylinder
// centred on its object: at y 3.0 with height 0.1 the top is 3.05 and BottomOf gives 2.95. An
// object without a CylinderCollider would be a null dereference here.
float TopOf(engine::GameObject* trigger) {
  auto* c = trigger->getComponent<engine::CylinderCollider>();
  return trigger->transform().position().y + 0.5f * c->height();
}
float BottomOf(engine::GameObject* trigger) {
  auto* c = trigger->getComponent<engine::CylinderCollider>();
  return trigger->transform().position().y - 0.5f * c->height();
}

}  // namespace

TEST(SideControlScene, EveryNamedObjectIsThereWithTheColliderItsRoleNeeds) {
  SceneFixture f;
  const SideControlParts& parts = f.load();
  const NamedCollider table[] = {
      {"Basketcourt", Kind::Box, false}, {"Board", Kind::Box, false},     {"Ring_01", Kind::Compound, false},
      {"GoalRing", Kind::Box, false},    {"RingCollider", Kind::Cylinder, true}, {"Goal", Kind::Cylinder, true},
      {"base-1", Kind::Box, true},       {"ShotBound", Kind::Box, true},
  };
  for (const NamedCollider& n : table) {
    engine::GameObject* go = f.world.find(n.name);
    // Fatal, unlike the checks after it, because HasKind and getComponent go through this pointer.
    ASSERT_NE(go, nullptr) << n.name;
    EXPECT_TRUE(HasKind(go, n.kind)) << n.name;
    auto* c = go->getComponent<engine::Collider>();
    ASSERT_NE(c, nullptr) << n.name;
    // The flag matters as much as the shape: a solid "Goal" would stop the ball, and a trigger
    // "Board" would let it pass through.
    EXPECT_EQ(c->isTrigger(), n.trigger) << n.name;
    EXPECT_TRUE(c->enabled()) << n.name;
  }
  // The rim is a full ring of capsules at the regulation height.
  auto* hoop = f.world.find("Ring_01")->getComponent<engine::CompoundCollider>();
  // Twelve parts round a full circle means each spans at most 30 degrees.
  EXPECT_GE(hoop->partCount(), 12u);
  EXPECT_NEAR(f.world.find("Ring_01")->transform().position().y, 3.05f, 1e-4f);
  // Matches the rimInnerRadius of 0.225 in scene/stage.json, the same text that a malformed case
  // further down replaces. Changing the value there means changing it in both places here.
  EXPECT_NEAR(parts.ringInnerRadius, 0.225f, 1e-6f);

  // The parts handed to the other areas are all filled.
  const std::pair<const char*, engine::GameObject*> objects[] = {
      {"court", parts.court}, {"stadium", parts.stadium}, {"basketPole", parts.basketPole}, {"basket", parts.basket},
      {"board", parts.board}, {"boardBlink", parts.boardBlink}, {"ring", parts.ring}, {"goalRing", parts.goalRing},
      {"ringTrigger", parts.ringTrigger}, {"goalTrigger", parts.goalTrigger}, {"missTrigger", parts.missTrigger},
      {"net", parts.net}, {"clothCollider", parts.clothCollider}, {"goalObject", parts.goalObject},
      {"catchBound", parts.catchBound}, {"player", parts.player}, {"handBall", parts.handBall},
      {"ballPoint", parts.ballPoint}, {"successAnimationObject", parts.successAnimationObject},
      {"controller", parts.controller}, {"userCamera", parts.userCamera}, {"movingCam", parts.movingCam},
      {"mainCam", parts.mainCam}, {"successCamera", parts.successCamera}, {"uiCamera", parts.uiCamera},
      {"enviCamera", parts.enviCamera}, {"levelEditorObject", parts.levelEditorObject},
      {"bonusParticle", parts.bonusParticle}, {"goalBlastOnCombo", parts.goalBlastOnCombo},
      {"ringFire", parts.ringFire}, {"blockParticle", parts.blockParticle},
      {"ringFlameParticle", parts.ringFlameParticle}, {"fogParticle", parts.fogParticle}, {"ringFlame", parts.ringFlame},
  };
  // Not fatal, so one run lists every part left unfilled and not just the first.
  for (const auto& [what, go] : objects) EXPECT_NE(go, nullptr) << what;
  // The clip checks below call through these two pointers, so a null has to end the test here.
  ASSERT_NE(parts.playerAnimation, nullptr);
  ASSERT_NE(parts.successAnimation, nullptr);
  for (const char* clip : {"Tap", "TapIdleTransit", "Idle", "Throw", "ThrowIdle", "Release", "WalkTap"})
    EXPECT_TRUE(parts.playerAnimation->hasClip(clip)) << clip;
  for (const char* clip : {"Success_1", "Failure"}) EXPECT_TRUE(parts.successAnimation->hasClip(clip)) << clip;
  EXPECT_TRUE(parts.handBall->isChildOf(parts.ballPoint));
  EXPECT_TRUE(parts.controller->isChildOf(parts.player));
  EXPECT_NE(parts.net->getComponent<engine::NetCloth>(), nullptr);
  EXPECT_EQ(parts.userCamera->tag, "MainCamera");
  for (engine::GameObject* cam : {parts.userCamera, parts.movingCam, parts.successCamera, parts.uiCamera})
    EXPECT_NE(cam->getComponent<engine::Camera>(), nullptr) << cam->name();
  // Guards the [0] on the next line, and also fails if a second directional light is added.
  ASSERT_EQ(parts.directionalLights.size(), 1u);
  EXPECT_FLOAT_EQ(parts.directionalLights[0]->getComponent<engine::DirectionalLight>()->shadowStrength, 0.5f);
  EXPECT_TRUE(parts.basketBallMaterial && parts.rendBallMaterial && parts.ballFadeOutMaterial && parts.ballTrailMaterial);
  EXPECT_EQ(parts.ballTextures.size(), 5u);
  EXPECT_EQ(parts.playerMaterials.size(), 4u);
  EXPECT_NE(LevelHandler::_instance.get(), nullptr);
  EXPECT_NE(PlayerHandler::_sinstance.get(), nullptr);
}

// A goal counts as "RingCollider" followed by "Goal" in the reachable levels test, so the geometry
// must give a falling ball that order. Heights, axis and radius are each checked, because any one
// of them can break it.
TEST(SideControlScene, TriggersAreStackedSoAFallingBallMeetsTheRingBeforeTheGoal) {
  SceneFixture f;
  const SideControlParts& parts = f.load();
  EXPECT_LT(TopOf(parts.ringTrigger), parts.ringCentre.y + 0.001f);  // under the rim's plane
  // Strictly less, so there is a gap between the two cylinders and no height at which their
  // volumes overlap.
  EXPECT_LT(TopOf(parts.goalTrigger), BottomOf(parts.ringTrigger));  // wholly below the ring trigger
  // Both on the rim's axis; the ring trigger fits inside the rim.
  for (engine::GameObject* t : {parts.ringTrigger, parts.goalTrigger}) {
    const Vec3 p = t->transform().position();
    EXPECT_NEAR(p.x, parts.ringCentre.x, 1e-4f);
    EXPECT_NEAR(p.z, parts.ringCentre.z, 1e-4f);
  }
  // A trigger as wide as the rim or wider could be touched by a ball that drops outside the ring.
  EXPECT_LT(parts.ringTrigger->getComponent<engine::CylinderCollider>()->radius(), parts.ringInnerRadius);
  // The board stands behind the rim, the shooter in front of it (towards -z).
  EXPECT_GT(parts.board->transform().position().z, parts.ringCentre.z + parts.ringInnerRadius);
  EXPECT_LT(parts.player->transform().position().z, parts.ringCentre.z - 2.0f);
}

namespace {

// Whether a drawn mesh covers the floor point (x, z), seen from above.
bool Covers(engine::GameObject* go, float x, float z) {
  // Flattens each triangle onto the floor plane and tests the point against its three edges.
  // Height plays no part, so a mesh far above or below the floor would count as covering it too.
  const auto* r = go->getComponent<engine::MeshRenderer>();
  const engine::Mat4 m = go->transform().localToWorld();
  const auto& idx = r->mesh->indices;
  // Comparing t + 2 with the size skips an incomplete last triple and, unlike size - 2, does not
  // wrap round when the index list is empty.
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    engine::Vec2 p[3];
    for (int k = 0; k < 3; ++k) {
      const engine::Vec4 w = m * engine::Vec4(r->mesh->positions[idx[t + k]], 1.0f);
      // The y of these 2D points holds the world z.
      p[k] = {w.x, w.z};
    }
    // Cross product of the edge a to b with the line from a to the point; its sign tells on which
    // side the point lies. For the triangle (0,0), (1,0), (0,1) the point (0.25, 0.25) gives 0.25,
    // 0.5 and 0.25, so it is inside, while (1, 1) gives 1, -1 and 1, so it is outside.
    auto side = [&](int a, int b) { return (p[b].x - p[a].x) * (z - p[a].y) - (p[b].y - p[a].y) * (x - p[a].x); };
    const float s0 = side(0, 1), s1 = side(1, 2), s2 = side(2, 0);
    // Both signs are accepted because the winding seen from above may run either way. Zero counts
    // as inside, so a point on an edge shared by two triangles does not fall between them.
    if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
  }
  return false;
}

}  // namespace

// The apron leaves out what the court lies over, a little short of the court's edges, and
// covers the floor everywhere else: no gap anywhere, no hidden floor drawn under the court.
TEST(SideControlScene, TheApronCoversTheFloorRoundTheCourtAndNotUnderIt) {
  SceneFixture f;
  f.load();
  engine::GameObject* apron = f.world.find("Apron");
  engine::GameObject* court = f.world.find("CourtPlanks");
  ASSERT_NE(apron, nullptr);
  ASSERT_NE(court, nullptr);
  const engine::Vec3 centre = court->transform().position();
  // The court's half sizes along x and z in the world, from its own corners.
  const engine::Mat4 m = court->transform().localToWorld();
  engine::Vec2 half{0, 0};
  for (const engine::Vec3& v : court->getComponent<engine::MeshRenderer>()->mesh->positions) {
    const engine::Vec4 w = m * engine::Vec4(v, 1.0f);
    // Keeps the largest distance from the centre on each axis. This is the half size only while
    // the mesh lies evenly round its object's position.
    half = glm::max(half, glm::abs(engine::Vec2(w.x - centre.x, w.z - centre.z)));
  }
  // A flat or missing extent would fold the cases below onto the centre. Above one metre, offsets
  // of 0.05 and 0.1 stay close to the edge they are meant to probe.
  ASSERT_GT(half.x, 1.0f);
  ASSERT_GT(half.y, 1.0f);
  struct Case {
    const char* where;
    engine::Vec2 at;  // in court half sizes from its centre
    float metresOut;  // and this far further out along both axes
    bool court, apron;
  };
  // The two "just inside" rows expect both meshes: they pin the narrow strip where the apron
  // reaches under the court's edge, which keeps a gap from showing at the seam.
  const Case cases[] = {
      {"the court's centre", {0, 0}, 0, true, false},
      {"half way to a corner", {0.5f, -0.5f}, 0, true, false},
      {"just inside a corner", {1, 1}, -0.1f, true, true},
      {"just inside a side line", {1, 0}, -0.05f, true, true},
      {"just outside a corner", {-1, 1}, 0.1f, false, true},
      {"well beyond an end", {0, -1}, 3.0f, false, true},
  };
  // Zero stays zero, so a case on a side line moves along x only and is not pushed along z as
  // well.
  auto sign = [](float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; };
  for (const Case& c : cases) {
    // With a half size of 7, at.x of -1 and metresOut of 0.1 this is centre.x - 7.1; a negative
    // metresOut moves back in, so 1 and -0.1 give centre.x + 6.9.
    const float x = centre.x + c.at.x * half.x + sign(c.at.x) * c.metresOut;
    const float z = centre.z + c.at.y * half.y + sign(c.at.y) * c.metresOut;
    EXPECT_EQ(Covers(court, x, z), c.court) << c.where;
    EXPECT_EQ(Covers(apron, x, z), c.apron) << c.where;
  }
}

TEST(SideControlScene, PoolsAndEffectsWaitOutOfPlay) {
  SceneFixture f;
  const SideControlParts& parts = f.load();
  ASSERT_GE(parts.dots.size(), 2u);
  EXPECT_EQ(parts.dots.size(), parts.ghostDots.size());
  // Exact comparison works because these whole numbers have exact float values. The ghost dots are
  // parked at a different spot from the dots.
  for (engine::GameObject* d : parts.dots) EXPECT_EQ(d->transform().position(), Vec3(-100, -100, -100));
  for (engine::GameObject* d : parts.ghostDots) EXPECT_EQ(d->transform().position(), Vec3(-1000, -1000, -1000));
  for (engine::GameObject* fx : {parts.bonusParticle, parts.goalBlastOnCombo, parts.ringFire, parts.blockParticle,
                                 parts.ringFlameParticle, parts.fogParticle, parts.ringFlame}) {
    EXPECT_FALSE(fx->activeSelf()) << fx->name();
    EXPECT_NE(fx->getComponent<engine::ParticleSystem>(), nullptr) << fx->name();
  }
  EXPECT_FALSE(parts.successCamera->activeSelf());
  EXPECT_FALSE(parts.boardBlink->activeSelf());
  // The ring effects move with the basket.
  EXPECT_TRUE(parts.ringFire->isChildOf(parts.basket));
  // A few frames of the empty scene allocate no new objects (the pools are fixed).
  f.run(0.5);
  // Counted after half a second, so objects made or removed just after the load do not disturb the
  // comparison. Only the net number is compared.
  const size_t before = f.world.objectCount();
  f.run(1.0);
  EXPECT_EQ(f.world.objectCount(), before);
}

TEST(SideControlScene, ReloadingBuildsTheSameSceneAgain) {
  SceneFixture f;
  f.load();
  f.run(0.2);
  const size_t objects = f.world.objectCount();
  // Loads over the running scene in the same world. Objects surviving from the first load, or
  // built twice, would raise the count checked below.
  f.world.loadSceneNow(kSideControlScene);
  EXPECT_EQ(lastSideControlError(), "");
  EXPECT_EQ(f.world.objectCount(), objects);
  EXPECT_NE(f.world.find("Ring_01"), nullptr);
}

// The two contributors with 20 are registered around the one with 10. The expected a, b, c
// therefore shows that lower numbers run first and that equal numbers keep their order of
// registration.
TEST(SideControlScene, ContributorsRunInOrderWithTheBuiltParts) {
  SceneFixture f;
  std::vector<std::string> order;
  addSideControlContributor(20, [&](engine::World&, SideControlParts& p) {
    order.push_back("b");
    EXPECT_NE(p.ring, nullptr);
  });
  addSideControlContributor(10, [&](engine::World&, SideControlParts&) { order.push_back("a"); });
  addSideControlContributor(20, [&](engine::World& w, SideControlParts&) {
    order.push_back("c");
    w.createObject("AddedByC");
  });
  f.load();
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_NE(f.world.find("AddedByC"), nullptr);
  // The registered callbacks hold a reference to the local vector "order" and outlive this world,
  // so leaving them in place would let a later load write to a dead object.
  clearSideControlContributors();
}

namespace {
// One way to spoil the content: in "file" the text "from" is replaced by "to", and the load error
// must then mention both the file and "field". "from" has to match the shipped text exactly,
// spaces and line breaks included.
struct BadData {
  const char* file;
  const char* from;
  const char* to;
  const char* field;  // expected in the error
};
}  // namespace

class MalformedSceneData : public ::testing::TestWithParam<BadData> {};

TEST_P(MalformedSceneData, StopsTheStartNamingFileAndField) {
  const BadData& bad = GetParam();
  ContentCopy content;
  // Must come before the load, which reads the edited content. If the text is not found the data
  // stays good and the checks below would prove nothing, so this is fatal.
  ASSERT_TRUE(content.edit(bad.file, bad.from, bad.to)) << bad.from;
  SceneFixture f;
  f.world.loadSceneNow(kSideControlScene);
  const std::string& error = lastSideControlError();
  EXPECT_NE(error.find(bad.file), std::string::npos) << error;
  EXPECT_NE(error.find(bad.field), std::string::npos) << error;
  EXPECT_EQ(f.world.find("Ring_01"), nullptr) << "nothing is built from bad data";
  // Not one object may remain, so bad data has to be noticed before building starts, even when the
  // fault is in a level pack and not in the scene's own files.
  EXPECT_EQ(f.world.objectCount(), 0u);
}

// The cases cover a wrong type, a trigger at a wrong height, a missing key, a maximum set too low,
// a bad entry inside a list, a broken document and a null. The endOnEither text runs on into the
// next leg's startPosition to pick out the first leg, hence legs[0]. A spoilt opening brace
// belongs to no field, so "(document)" is expected.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedSceneData,
    ::testing::Values(BadData{"scene/stage.json", "\"rimInnerRadius\": 0.225", "\"rimInnerRadius\": \"wide\"",
                              "basket.rimInnerRadius"},
                      BadData{"scene/stage.json", "\"goal\": {\"y\": -0.16", "\"goal\": {\"y\": 0.2", "triggers.goal.y"},
                      BadData{"scene/stage.json", "\"tiers\": 6,", "", "stadium.tiers"},
                      BadData{"scene/play.json", "\"maxVelocityMag\": 5.5", "\"maxVelocityMag\": 0.5",
                              "flick.maxVelocityMag"},
                      BadData{"scene/play.json", "\"endOnEither\": false},\n   {\"startPosition\": [-12",
                              "\"endOnEither\": 3},\n   {\"startPosition\": [-12", "menuCamera.legs[0].endOnEither"},
                      BadData{"scene/play.json", "{", "[", "(document)"},
                      BadData{"levels/medium.json", "\"_fSpeed\": 0.45", "\"_fSpeed\": null", "_fSpeed"}));
