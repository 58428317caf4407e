// The basket: a padded post with an arm, the board with its frame and target square, the
// orange rim (a ring of capsules), the bracket "GoalRing", the two goal triggers and the net.
// Everything from the board on hangs under one object so the basket moves as one.
#include "gameplay/scene/net_mesh.h"
#include "gameplay/scene/stage_build.h"

#include "engine/core/world.h"
#include "engine/physics/compound_collider.h"
#include "engine/physics/net_cloth.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/scene3d/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace stage {
namespace {

using engine::Color;
using engine::Vec3;

void AppendPart(engine::Mesh& into, const engine::MeshPtr& part, const Vec3& at, const Color& c,
                const Vec3& euler = {0, 0, 0}) {
  part->setAllColors(c);
  const engine::Mat4 m = glm::translate(engine::Mat4(1.0f), at) * glm::mat4_cast(engine::quatFromEuler(euler));
  into.append(*part, m);
}

engine::MeshPtr BoardMesh(const StageConfig& s) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "BoardMesh";
  const Vec3 b = s.boardSize;
  AppendPart(*mesh, engine::meshes::box(b), {0, 0, 0}, s.boardColor);
  // Frame round the edge, proud of the face by a hair.
  const float edge = 0.05f, face = -0.5f * b.z - 0.002f;
  AppendPart(*mesh, engine::meshes::box({b.x, edge, 0.01f}), {0, 0.5f * (b.y - edge), face}, s.boardFrameColor);
  AppendPart(*mesh, engine::meshes::box({b.x, edge, 0.01f}), {0, -0.5f * (b.y - edge), face}, s.boardFrameColor);
  AppendPart(*mesh, engine::meshes::box({edge, b.y, 0.01f}), {0.5f * (b.x - edge), 0, face}, s.boardFrameColor);
  AppendPart(*mesh, engine::meshes::box({edge, b.y, 0.01f}), {-0.5f * (b.x - edge), 0, face}, s.boardFrameColor);
  // The shooter's square over the rim: 0.59 m by 0.45 m, its bottom edge level with the rim.
  const float sqW = 0.59f, sqH = 0.45f, line = 0.05f;
  const float bottom = -s.boardCentreY;
  AppendPart(*mesh, engine::meshes::box({sqW, line, 0.01f}), {0, bottom + sqH - 0.5f * line, face}, s.boardFrameColor);
  AppendPart(*mesh, engine::meshes::box({sqW, line, 0.01f}), {0, bottom + 0.5f * line, face}, s.boardFrameColor);
  AppendPart(*mesh, engine::meshes::box({line, sqH, 0.01f}), {0.5f * (sqW - line), bottom + 0.5f * sqH, face},
             s.boardFrameColor);
  AppendPart(*mesh, engine::meshes::box({line, sqH, 0.01f}), {-0.5f * (sqW - line), bottom + 0.5f * sqH, face},
             s.boardFrameColor);
  return mesh;
}

engine::MeshPtr PoleMesh(const StageConfig& s, float armLength) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "PoleMesh";
  const float postHeight = s.rimCentre.y + s.boardCentreY + 0.1f;
  AppendPart(*mesh, engine::meshes::cylinder(s.poleRadius, postHeight, 16), {0, 0.5f * postHeight, 0}, s.poleColor);
  // Padding round the foot and a heavy base.
  AppendPart(*mesh, engine::meshes::roundedBox({0.5f, 1.8f, 0.5f}, 0.08f), {0, 0.9f, 0}, s.padColor);
  AppendPart(*mesh, engine::meshes::roundedBox({1.2f, 0.35f, 1.6f}, 0.06f), {0, 0.175f, 0.3f}, s.padColor);
  // The arm out to the board's back.
  const float armY = s.rimCentre.y + s.boardCentreY;
  AppendPart(*mesh, engine::meshes::box({0.12f, 0.12f, armLength}), {0, armY, -0.5f * armLength}, s.poleColor);
  AppendPart(*mesh, engine::meshes::box({0.08f, 0.6f, 0.08f}), {0, armY - 0.25f, -0.55f * armLength}, s.poleColor,
             {-35, 0, 0});
  return mesh;
}

engine::GameObject* Trigger(engine::World& w, const char* name, engine::GameObject* parent, float y, float radius,
                            float height) {
  engine::GameObject* go = w.createObject(name, parent);
  go->transform().setLocalPosition({0, y, 0});
  auto* c = go->addComponent<engine::CylinderCollider>();
  c->setRadius(radius);
  c->setHeight(height);
  c->setTrigger(true);
  return go;
}

}  // namespace

void BuildBasket(engine::World& w, const StageConfig& s, SideControlParts& parts) {
  const Vec3 rim = s.rimCentre;
  parts.basketPole = w.createObject("BasketPole");
  parts.basketPole->transform().setPosition({rim.x, 0, rim.z + s.poleBackZ});
  const float boardBack = s.boardFrontZ + s.boardSize.z;
  MeshObject(w, "Post", parts.basketPole, PoleMesh(s, s.poleBackZ - boardBack), LitMaterial("Pole", Color::white(), 0.5f));

  parts.basket = w.createObject("Basket", parts.basketPole);
  parts.basket->transform().setLocalPosition({0, rim.y, -s.poleBackZ});

  // Board: solid, lively.
  parts.board = MeshObject(w, "Board", parts.basket, BoardMesh(s), LitMaterial("Board", Color::white(), 0.8f),
                           {0, s.boardCentreY, s.boardFrontZ + 0.5f * s.boardSize.z});
  auto* board = parts.board->addComponent<engine::BoxCollider>();
  board->setSize(s.boardSize);
  board->setMaterial(engine::PhysicsMaterial::backboard());

  // The board's highlight, shown by the time-out buzzer.
  auto blink = std::make_shared<engine::Material>(engine::ShaderKind::Additive, Color(1.0f, 0.35f, 0.15f, 0.8f));
  blink->name = "BoardBlink";
  parts.boardBlink = MeshObject(w, "BoardBlink", parts.basket,
                                engine::meshes::quad(s.boardSize.x * 1.04f, s.boardSize.y * 1.04f), blink,
                                {0, s.boardCentreY, s.boardFrontZ - 0.006f}, {0, 0, 0}, false);
  parts.boardBlink->setActive(false);

  // Rim: a ring of capsules whose inside is the rim's inner radius.
  const float ringR = s.rimInnerRadius + s.rimTube;
  auto rimMat = LitMaterial("Rim", s.rimColor, 0.7f);
  parts.ring = MeshObject(w, "Ring_01", parts.basket, engine::meshes::torus(ringR, s.rimTube, 40, 10), rimMat);
  auto* hoop = parts.ring->addComponent<engine::CompoundCollider>();
  hoop->buildRing(ringR, s.rimTube, s.rimSegments);
  hoop->setMaterial(engine::PhysicsMaterial::rim());

  // The bracket from the rim's back to the board.
  const float bracketLen = s.boardFrontZ - (ringR + s.rimTube) + 0.01f;
  const float bracketZ = ringR + s.rimTube + 0.5f * bracketLen - 0.01f;
  parts.goalRing = MeshObject(w, "GoalRing", parts.basket, engine::meshes::box({0.14f, 0.03f, bracketLen}), rimMat,
                              {0, -0.005f, bracketZ});
  auto* bracket = parts.goalRing->addComponent<engine::BoxCollider>();
  bracket->setSize({0.14f, 0.03f, bracketLen});
  bracket->setMaterial(engine::PhysicsMaterial::rim());

  // Entering "RingCollider" and then "Goal" is a goal: the ring trigger sits just under the rim,
  // the goal trigger inside the net, wholly below it.
  parts.ringTrigger = Trigger(w, "RingCollider", parts.basket, s.ringTriggerY, s.ringTriggerRadius, s.ringTriggerHeight);
  parts.goalTrigger = Trigger(w, "Goal", parts.basket, s.goalTriggerY, s.goalTriggerRadius, s.goalTriggerHeight);

  // Net: a light cloth pinned to the rim, drawn by bending its strand mesh.
  parts.net = w.createObject("Net", parts.basket);
  auto* cloth = parts.net->addComponent<engine::NetCloth>();
  engine::NetCloth::Shape shape;
  shape.topRadius = s.netTopRadius;
  shape.bottomRadius = s.netBottomRadius;
  shape.length = s.netLength;
  shape.rings = s.netRings;
  shape.segments = s.netSegments;
  cloth->setShape(shape);
  auto netMat = std::make_shared<engine::Material>(engine::ShaderKind::Lit, s.netColor);
  netMat->name = "Net";
  netMat->doubleSided = true;
  std::vector<uint32_t> netKnots;
  engine::MeshPtr netMesh = engine::meshes::net(s.netTopRadius, s.netBottomRadius, s.netLength, s.netSegments * 2,
                                                s.netRings - 1, 0.008f, &netKnots);
  auto* netRenderer = parts.net->addComponent<engine::MeshRenderer>(netMesh, netMat);
  netRenderer->castShadows = true;
  auto* follower = parts.net->addComponent<NetMeshFollower>();
  follower->_Mesh = netMesh;
  follower->_VertexKnots = std::move(netKnots);

  // The cloth collider: carried by the ball in play (the net yields to every ball's own sphere;
  // this one marks which ball is the current one). It pushes nothing.
  parts.clothCollider = w.createObject("ClothCollider");
  parts.clothCollider->transform().setPosition({0, -50, 0});
  auto* clothSphere = parts.clothCollider->addComponent<engine::SphereCollider>();
  clothSphere->setRadius(parts.ballRadius);
  clothSphere->setEnabled(false);

  parts.ringCentre = rim;
  parts.ringInnerRadius = s.rimInnerRadius;
}

}  // namespace stage
