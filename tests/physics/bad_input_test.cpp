// Bad input is refused with one log line and leaves the world as it was.
#include "court.h"

#include "engine/physics/mesh_collider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace hvtest;
using engine::Vec3;

namespace {

// Searches each line still in the recent-log buffer for a substring, so a test must call
// clearRecent() just before the act it checks, or a line left from setup could satisfy it. An
// empty fragment would match any line.
bool logged(const std::string& words) {
  for (const std::string& line : engine::log::recent())
    if (line.find(words) != std::string::npos) return true;
  return false;
}

// One row of the table below. The name doubles as the gtest case suffix, so it must be unique and
// hold only letters, digits and underscores.
struct BadCase {
  const char* name;
  std::function<bool(Court&, engine::GameObject* ball)> act;  // returns what the refused call returned
  const char* logWords;
};

class Refused : public ::testing::TestWithParam<BadCase> {};

TEST_P(Refused, CallIsRefusedLoggedAndTheBallFliesOnUnharmed) {
  const BadCase& c = GetParam();
  Court court;
  engine::GameObject* ball = court.ball(Vec3(0, 10, 0), Vec3(1, 0, 0));
  // Same height and launch velocity as the ball, 5 m away along z. Both go through the same steps,
  // so the comparison needs no hand-computed trajectory.
  engine::GameObject* witness = court.ball(Vec3(0, 10, 5), Vec3(1, 0, 0), 0.12f, "Witness");
  court.run(0.2);
  engine::log::clearRecent();
  EXPECT_FALSE(c.act(court, ball)) << c.name;
  EXPECT_TRUE(logged(c.logWords)) << c.name << ": expected a line with \"" << c.logWords << "\"";
  court.run(0.5);
  // The ball kept its mass, speed and path: it flies exactly like the untouched witness.
  EXPECT_EQ(body(ball).mass(), 0.6f) << c.name;
  // Taking 5 off the witness's z lays its path over the ball's. A NaN also fails here, since NaN <
  // 1e-5 is false; that matters for the gravity case, where a bad value would reach both balls
  // alike.
  EXPECT_LT(glm::length(ball->transform().position() - (witness->transform().position() - Vec3(0, 0, 5))), 1e-5f)
      << c.name;
  EXPECT_LT(glm::length(body(ball).velocity() - body(witness).velocity()), 1e-5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, Refused,
    ::testing::Values(
        BadCase{"zero_mass", [](Court&, engine::GameObject* b) { return body(b).setMass(0); }, "mass 0 refused"},
        BadCase{"negative_mass", [](Court&, engine::GameObject* b) { return body(b).setMass(-2); }, "mass -2 refused"},
        BadCase{"nan_mass", [](Court&, engine::GameObject* b) { return body(b).setMass(NAN); }, "refused"},
        BadCase{"nan_velocity",
                [](Court&, engine::GameObject* b) { return body(b).setVelocity(Vec3(NAN, 0, 0)); },
                "velocity (nan, 0, 0) refused"},
        BadCase{"infinite_spin",
                [](Court&, engine::GameObject* b) { return body(b).setAngularVelocity(Vec3(0, INFINITY, 0)); },
                "angular velocity"},
        BadCase{"nan_force",
                [](Court&, engine::GameObject* b) {
                  return body(b).addForce(Vec3(0, NAN, 0), engine::ForceMode::Impulse);
                },
                "force"},
        BadCase{"negative_drag", [](Court&, engine::GameObject* b) { return body(b).setDrag(-1); }, "drag -1 refused"},
        BadCase{"negative_radius",
                [](Court&, engine::GameObject* b) { return b->getComponent<engine::SphereCollider>()->setRadius(-1); },
                "radius -1 refused"},
        BadCase{"bounciness_above_one",
                [](Court&, engine::GameObject* b) {
                  // The 1.5 in the second slot is the value under test.
                  return b->getComponent<engine::SphereCollider>()->setMaterial({0.5f, 1.5f, 0});
                },
                "material"},
        BadCase{"nan_gravity", [](Court& c, engine::GameObject*) { return c.physics.setGravity(Vec3(0, NAN, 0)); },
                "gravity"}),
    [](const ::testing::TestParamInfo<BadCase>& p) { return std::string(p.param.name); });

TEST(BadInput, BodyWithoutColliderIsRefusedUntilItGetsOne) {
  Court court;
  engine::GameObject* go = court.world.createObject("Loose");
  go->transform().setPosition(Vec3(0, 5, 0));
  auto* rb = go->addComponent<engine::RigidBody>();
  engine::log::clearRecent();
  court.run(0.5);
  EXPECT_TRUE(logged("RigidBody on 'Loose' refused: it has no enabled collider"));
  // The buffer was cleared before half a second of stepping, so a message repeated on each step
  // would push the count above one.
  EXPECT_EQ(engine::log::recent().size(), 1u) << "said once, not every step";
  EXPECT_FALSE(rb->isSimulated());
  EXPECT_EQ(go->transform().position(), Vec3(0, 5, 0));
  go->addComponent<engine::SphereCollider>()->setRadius(0.1f);
  court.run(0.5);
  EXPECT_TRUE(rb->isSimulated());
  // Half a second of free fall covers about 0.5 * 9.81 * 0.25 = 1.2 m, from 5 down to roughly 3.8,
  // which clears the limit of 4.
  EXPECT_LT(go->transform().position().y, 4.0f) << "now it falls";
  // A kinematic body needs no collider: nothing to say.
  engine::GameObject* held = court.world.createObject("Held");
  // Made kinematic before the next run, so no step sees it as a dynamic body lacking a collider.
  held->addComponent<engine::RigidBody>()->setKinematic(true);
  engine::log::clearRecent();
  court.run(0.1);
  EXPECT_TRUE(engine::log::recent().empty());
}

TEST(BadInput, MalformedMeshesAreRefused) {
  Court court;
  engine::GameObject* go = court.world.createObject("Stand");
  auto* mesh = go->addComponent<engine::MeshCollider>();
  const std::vector<Vec3> quad{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
  // `why` serves both as the log fragment to look for and as the label on a failure.
  struct MeshCase {
    const char* why;
    engine::TriangleMesh mesh;
  };
  // Past the empty mesh, each row breaks one rule: four indices do not form whole triangles, 7 is
  // beyond the quad's vertices 0 to 3, and the last has valid indices but a NaN coordinate.
  const MeshCase cases[] = {
      {"empty", {}},
      {"not a multiple of three", {quad, {0, 1, 2, 0}}},
      {"out of range", {quad, {0, 1, 7}}},
      {"not finite", {{{0, 0, 0}, {1, NAN, 0}, {0, 0, 1}}, {0, 1, 2}}},
  };
  for (const MeshCase& c : cases) {
    engine::log::clearRecent();
    EXPECT_FALSE(mesh->setMesh(c.mesh)) << c.why;
    EXPECT_TRUE(logged(c.why)) << c.why;
    // The collider is shared by all rows, so a mesh wrongly kept would show up here as non-null.
    EXPECT_EQ(mesh->mesh(), nullptr) << c.why;
  }
  // A good one works: a ball lands on it.
  ASSERT_TRUE(mesh->setMesh({quad, {0, 2, 1, 0, 3, 2}}));
  // Both triangles are wound to face up, towards the ball: for 0, 2, 1 the edges (2, 0, 2) x (2,
  // 0, 0) give (0, 4, 0).
  engine::GameObject* ball = court.ball(Vec3(0, 1, 0), Vec3(0));
  court.run(1.5);
  EXPECT_EQ(rec(ball).count("enter", "Stand"), 1);
  // Without a working mesh, 1.5 s of falling would take the ball some 10 m below the plane.
  EXPECT_GT(ball->transform().position().y, 0.0f);
}

TEST(BadInput, MeshOnADynamicBodyIsRefused) {
  Court court;
  engine::GameObject* go = court.world.createObject("Rock");
  go->transform().setPosition(Vec3(0, 3, 0));
  // The triangle itself is well formed, so what gets refused is its pairing with a dynamic body.
  go->addComponent<engine::MeshCollider>()->setMesh({{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2}});
  auto* rb = go->addComponent<engine::RigidBody>();
  engine::log::clearRecent();
  court.run(0.2);
  EXPECT_TRUE(logged("mesh colliders are static"));
  // With the mesh turned down the body has no other collider, so the second message follows from
  // the first.
  EXPECT_TRUE(logged("no enabled collider"));
  EXPECT_FALSE(rb->isSimulated());
}

TEST(BadInput, TeleportToANonFinitePlaceIsIgnored) {
  Court court;
  engine::GameObject* ball = court.ball(Vec3(0, 10, 0), Vec3(0));
  court.run(0.1);
  engine::log::clearRecent();
  // Written straight to the transform, so the bad value is only met when the next run steps the
  // physics.
  ball->transform().setPosition(Vec3(0, NAN, 0));
  court.run(0.1);
  EXPECT_TRUE(logged("non-finite pose"));
  const Vec3 p = ball->transform().position();
  EXPECT_TRUE(std::isfinite(p.y)) << "the body wrote its own, finite, pose back";
  // Below the starting height, so the ball is still falling from where it was.
  EXPECT_LT(p.y, 10.0f);
}

TEST(BadInput, NetShapeOutOfRangeIsRefused) {
  Court court;
  engine::GameObject* go = court.world.createObject("Net");
  auto* net = go->addComponent<engine::NetCloth>();
  // Starts from the cloth's current shape and changes only the ring count, so that alone can cause
  // the refusal.
  engine::NetCloth::Shape s = net->shape();
  s.rings = 1;
  engine::log::clearRecent();
  EXPECT_FALSE(net->setShape(s));
  EXPECT_TRUE(logged("shape refused"));
  // The cloth was never reshaped, so an untouched one still matches a default-constructed Shape.
  EXPECT_EQ(net->shape().rings, engine::NetCloth::Shape{}.rings);
}

}  // namespace
