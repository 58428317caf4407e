// MouseDragg: each press starts a fresh trail 10 units along the particle camera's ray through
// the pointer, the trail follows the held pointer, a release leaves it where it is with its sparks
// stopped, and the
// next press replaces it.
#include "cosmetics_fixture.h"

#include "gameplay/cosmetics/cosmetics_scene.h"
#include "gameplay/cosmetics/mouse_dragg.h"

#include "engine/scene3d/camera.h"
#include "engine/scene3d/particle_system.h"
#include "engine/scene3d/trail_renderer.h"

namespace {

using cosmeticstest::CosmeticsWorld;

class SwipeTest : public CosmeticsWorld {
 protected:
  // The base set-up comes first, then the prefab, which a press needs. The camera is moved and
  // turned on two axes, so a trail placed along a world axis instead of the pointer's ray would
  // miss the expected point. The closing frame runs before any press is sent.
  void SetUp() override {
    CosmeticsWorld::SetUp();
    RegisterSwipeParticlePrefab(world);
    engine::GameObject* eye = world.createObject("Eye");
    eye->transform().setPosition({1, 2, -3});
    eye->transform().setEulerAngles({10, -20, 0});
    camera = eye->addComponent<engine::Camera>();
    camera->fieldOfView = 50;
    drag = world.createObject("MouseDragg")->addComponent<MouseDragg>();
    drag->_CameraToRenderParticle = camera;
    drag->_SwipeParticle = SwipeParticlePrefab;
    Frame();
  }
  engine::Vec3 Expected(engine::Vec2 screen) const { return camera->screenPointToRay(screen).getPoint(10); }
  // Inactive trails are included, but those already marked for destruction are left out, because a
  // replaced trail may still be found until it is really removed.
  std::vector<engine::GameObject*> Trails() const {
    std::vector<engine::GameObject*> out;
    for (engine::TrailRenderer* t : world.findObjectsOfType<engine::TrailRenderer>(true))
      if (!t->gameObject().destroyPending()) out.push_back(&t->gameObject());
    return out;
  }

  engine::Camera* camera = nullptr;
  MouseDragg* drag = nullptr;
};

TEST_F(SwipeTest, TheTrailFollowsThePointerAndEachPressReplacesIt) {
  // All points lie inside the 720 by 1280 screen; the last two are near opposite corners, where
  // the ray is furthest from the camera's forward direction.
  const engine::Vec2 path[] = {{360, 200}, {380, 320}, {420, 520}, {470, 800}, {700, 1270}, {5, 5}};
  world.input().pushPointerDown(path[0]);
  Frame();
  ASSERT_EQ(Trails().size(), 1u);
  // Kept through the whole drag: the moves must carry this same object along, not make a new one
  // at each step.
  engine::GameObject* first = drag->mSwipeObjRef.get();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->layer, kSwipeLayer);
  EXPECT_TRUE(engine::approximately(first->transform().position(), Expected(path[0]), 1e-4f));
  // The distance is measured from the ray's origin, not from the camera's position.
  EXPECT_NEAR(glm::length(first->transform().position() - camera->screenPointToRay(path[0]).origin), 10.0f, 1e-4f);
  for (size_t i = 1; i < std::size(path); ++i) {
    SCOPED_TRACE(i);
    world.input().pushPointerMove(path[i]);
    Frame();
    EXPECT_TRUE(engine::approximately(first->transform().position(), Expected(path[i]), 1e-4f));
    EXPECT_TRUE(engine::approximately(drag->mV3WorldPosition, Expected(path[i]), 1e-4f));
  }
  // The ribbon has followed the finger.
  EXPECT_GT(first->getComponent<engine::TrailRenderer>()->pointCount(), 2);

  // A release leaves the trail where it was.
  world.input().pushPointerUp({100, 100});
  // The release is sent at (100, 100) while the last held point was (5, 5), so a trail that jumped
  // to the release point would be noticed. The move after it has no pointer held and must change
  // nothing either.
  Frame();
  world.input().pushPointerMove({600, 600});
  Frame();
  EXPECT_TRUE(engine::approximately(first->transform().position(), Expected(path[std::size(path) - 1]), 1e-4f));
  ASSERT_EQ(Trails().size(), 1u);
  // ... and its sparks stop there: none is left sparkling under the lifted finger.
  auto* sparks = first->getComponent<engine::ParticleSystem>();
  ASSERT_TRUE(sparks);
  // Emission must have ended already, while sparks born earlier may still be alive. They get 30
  // frames, 0.6 s, to die out before isPlaying has to be false.
  EXPECT_FALSE(sparks->isEmitting());
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FALSE(sparks->isPlaying()) << "live sparks half a second after the lift";

  // The next press starts a new trail and the old one goes.
  world.input().pushPointerDown({200, 900});
  Frame();
  auto trails = Trails();
  ASSERT_EQ(trails.size(), 1u);
  EXPECT_NE(trails[0], first);
  EXPECT_TRUE(engine::approximately(trails[0]->transform().position(), Expected({200, 900}), 1e-4f));
  // One more frame lets the old trail's destruction finish, so the plain search, which does not
  // skip pending objects, must now find a single trail.
  Frame();
  EXPECT_EQ(world.findObjectsOfType<engine::TrailRenderer>(true).size(), 1u);
}

// Each round presses and releases 10 units further right, from 100 to 290. The count does not
// filter out trails waiting for destruction, so a pile of old ones would show here.
TEST_F(SwipeTest, ManyPressesKeepOneTrail) {
  for (int i = 0; i < 20; ++i) {
    world.input().pushPointerDown({100.0f + 10 * i, 300});
    Frame();
    world.input().pushPointerUp({100.0f + 10 * i, 300});
    Frame();
  }
  EXPECT_EQ(world.findObjectsOfType<engine::TrailRenderer>(true).size(), 1u);
}

TEST_F(SwipeTest, WithoutACameraOrAPrefabNoTrailIsMade) {
  // The prefab is valid here and only the camera is missing; below it is the other way round, so
  // each lack is tested alone.
  drag->_CameraToRenderParticle = nullptr;
  world.input().pushPointerDown({300, 300});
  Frame();
  EXPECT_TRUE(Trails().empty());
  world.input().pushPointerUp({300, 300});
  Frame();

  drag->_CameraToRenderParticle = camera;
  drag->_SwipeParticle = "NoSuchTrail";
  // Three presses fail in the same way but the message must appear once, so a missing prefab does
  // not fill the log at every touch.
  for (int i = 0; i < 3; ++i) {
    world.input().pushPointerDown({300, 300});
    Frame();
    world.input().pushPointerUp({300, 300});
    Frame();
  }
  EXPECT_TRUE(Trails().empty());
  EXPECT_EQ(cosmeticstest::CountLogged("MouseDragg: no swipe particle \"NoSuchTrail\"; no trail is drawn"), 1);
}

}  // namespace
