// Nets: a soft body per NetCloth with its rim ring pinned to the net's object, and kinematic
// spheres that shadow the balls near a net so the net gives way without pushing back.
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/bullet_world.h"
#include "engine/physics/primitive_colliders.h"

#include <BulletSoftBody/btSoftBodyHelpers.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {
// Metres the rim may move in one physics step and still drag its net along.
constexpr float kNetJump = 0.5f;
// A net falls asleep after this many steps with every node slower than kStillSpeed (m/s), no
// ball near and its rim still; a ball wakes it once within kWakeMargin metres (plus a step of
// its travel) of where it could touch, well before it can.
constexpr int kSleepSteps = 25;
constexpr float kStillSpeed = 0.02f;
constexpr float kWakeMargin = 0.5f;
// How far from a net's middle a ball of that radius, moving that far this step, may touch it.
float netReach(const NetSim& s, float radius, float travel) {
  const NetCloth::Shape& sh = s.net->shape();
  const float sc = std::max({std::fabs(s.scale.x), std::fabs(s.scale.y), std::fabs(s.scale.z)});
  return (sh.length + std::max(sh.topRadius, sh.bottomRadius)) * sc + radius + travel + 0.1f;
}
Vec3 netMiddle(const NetSim& s) { return s.toPos + s.toRot * Vec3(0, -0.5f * s.net->shape().length * s.scale.y, 0); }
}  // namespace

void WorldImpl::buildNet(NetCloth* n) {
  std::unique_ptr<NetSim> sim;
  if (spareNet) {
    // A fresh simulation in the spare's memory: default values, its lists emptied with their room.
    sim = std::move(spareNet);
    std::vector<int> pinned = std::move(sim->pinned);
    std::vector<btVector3> pinnedLocal = std::move(sim->pinnedLocal);
    *sim = NetSim();
    pinned.clear();
    pinnedLocal.clear();
    sim->pinned = std::move(pinned);
    sim->pinnedLocal = std::move(pinnedLocal);
  } else {
    sim = std::make_unique<NetSim>();
  }
  sim->net = n;
  const NetCloth::Shape& shape = n->shape();
  std::vector<Vec3>& local = netLocal;
  n->restLayout(local);
  const Transform& t = n->transform();
  sim->fromPos = sim->toPos = t.position();
  sim->fromRot = sim->toRot = t.rotation();
  sim->scale = t.lossyScale();
  if (!finite(sim->toPos) || !finite(sim->toRot) || !finite(sim->scale)) {
    log::warningf("NetCloth on '{}' has a non-finite pose; it hangs still", n->gameObject().name());
    return;
  }
  std::vector<btVector3>& x = netPoints;
  x.resize(local.size());
  std::vector<btScalar>& m = netMasses;
  m.assign(local.size(), 1.0f);
  for (size_t i = 0; i < local.size(); ++i) x[i] = toBt(sim->toPos + sim->toRot * (local[i] * sim->scale));
  sim->body = std::make_unique<btSoftBody>(&dyn->getWorldInfo(), static_cast<int>(x.size()), x.data(), m.data());
  btSoftBody& sb = *sim->body;
  btSoftBody::Material* mat = sb.m_materials[0];
  mat->m_kLST = shape.stiffness;
  mat->m_kAST = shape.stiffness;
  for (const auto& [i, j] : n->links()) sb.appendLink(i, j, mat);
  const int unpinned = static_cast<int>(x.size()) - shape.segments;
  for (int i = 0; i < static_cast<int>(x.size()); ++i) {
    if (i < shape.segments) {
      sb.setMass(i, 0);
      sim->pinned.push_back(i);
      sim->pinnedLocal.push_back(toBt(local[i] * sim->scale));
    } else {
      sb.setMass(i, shape.mass / static_cast<float>(unpinned));
    }
  }
  sb.m_cfg.piterations = 6;
  sb.m_cfg.kDP = shape.damping;
  sb.m_cfg.kDF = 0.4f;
  sb.m_cfg.kKHR = 1.0f;
  sb.m_cfg.kCHR = 1.0f;
  sb.m_cfg.collisions = btSoftBody::fCollision::SDF_RS;
  sb.getCollisionShape()->setMargin(0.012f);
  sb.setActivationState(DISABLE_DEACTIVATION);
  sb.setUserIndex(kTagNet);
  dyn->addSoftBody(&sb, group::kNet, group::kNetProxy);
  n->sim_ = sim.get();
  netSims.push_back(std::move(sim));
}

void WorldImpl::destroyNet(NetSim* s) {
  if (s->body) dyn->removeSoftBody(s->body.get());
  if (s->net && s->net->sim_ == s) s->net->sim_ = nullptr;
  for (auto& p : netSims)
    if (p.get() == s) {
      p->body.reset();
      p->net = nullptr;
      spareNet = std::move(p);
    }
  std::erase_if(netSims, [](const std::unique_ptr<NetSim>& p) { return !p; });
}

void WorldImpl::readNetPoses() {
  std::vector<NetCloth*>& jumped = netsJumped;
  jumped.clear();
  for (auto& s : netSims) {
    if (!s->body) continue;
    const Transform& t = s->net->transform();
    s->fromPos = s->toPos;
    s->fromRot = s->toRot;
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (!finite(p) || !finite(q)) continue;
    s->toPos = p;
    s->toRot = q;
    s->rimMoved = p != s->fromPos || q != s->fromRot;
    // A basket put somewhere new (the next level) gets its net hung there at rest, rather than
    // dragged across the court in one step.
    const float moved = glm::length(p - s->fromPos);
    if (moved > kNetJump || angleBetween(q, s->fromRot) > 30.0f || t.lossyScale() != s->scale)
      jumped.push_back(s->net);
  }
  for (NetCloth* n : jumped) {
    destroyNet(n->sim_);
    n->resetToRest();
    buildNet(n);
  }
}

// The radius a ball's collider shadows the nets with (see updateProxies).
namespace {
float shadowRadius(Collider* c, const Record& r) {
  const Vec3 sc = glm::abs(c->gameObject().transform().lossyScale());
  if (auto* sphere = dynamic_cast<SphereCollider*>(c)) return sphere->radius() * std::max({sc.x, sc.y, sc.z});
  btVector3 lo, hi;
  r.root->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 size = hi - lo;
  return 0.5f * std::max({size.x(), size.y(), size.z()});
}
}  // namespace

bool WorldImpl::ballNearNet(const NetSim& s, float margin, float step) const {
  const Vec3 mid = netMiddle(s);
  auto near = [&](Collider* c) {
    const Record* r = c->record_;
    if (!r || r->kind != Record::Kind::Dynamic || c->isTrigger()) return false;
    const Vec3 centre = c->gameObject().transform().transformPoint(c->center());
    const float travel = r->object->getLinearVelocity().length() * step;
    return glm::length(centre - mid) < netReach(s, shadowRadius(c, *r), travel) + margin;
  };
  for (const Ref<Collider>& f : s.net->followed())
    if (Collider* c = f.get(); c && c->physics_ == &owner && near(c)) return true;
  if (s.net->followsDynamicSpheres())
    for (Record* r : recordList)
      if (r->kind == Record::Kind::Dynamic)
        for (Collider* c : r->colliders)
          if (dynamic_cast<SphereCollider*>(c) && near(c)) return true;
  return false;
}

void WorldImpl::sleepNet(NetSim& s) {
  if (s.asleep) return;
  btSoftBody& sb = *s.body;
  for (int i = 0; i < sb.m_nodes.size(); ++i) {
    sb.m_nodes[i].m_v.setZero();
    sb.m_nodes[i].m_f.setZero();
  }
  sb.forceActivationState(DISABLE_SIMULATION);
  s.asleep = true;
}

void WorldImpl::wakeNet(NetSim& s) {
  s.stillSteps = 0;
  if (!s.asleep) return;
  s.body->forceActivationState(DISABLE_DEACTIVATION);
  s.asleep = false;
}

void WorldImpl::wakeOrSleepNets(float step) {
  // A run that draws nothing never looks at a net, and a net never moves a ball: it need not
  // be stepped at all.
  const bool drawn = world.picturesWanted();
  for (auto& s : netSims) {
    if (!s->body) continue;
    if (!drawn) {
      sleepNet(*s);
      continue;
    }
    if (s->rimMoved || ballNearNet(*s, kWakeMargin, step)) {
      wakeNet(*s);
      continue;
    }
    if (s->asleep) continue;
    float fastest = 0;
    const btSoftBody& sb = *s->body;
    for (int i = 0; i < sb.m_nodes.size(); ++i) fastest = std::max(fastest, sb.m_nodes[i].m_v.length2());
    s->stillSteps = fastest < kStillSpeed * kStillSpeed ? s->stillSteps + 1 : 0;
    if (s->stillSteps >= kSleepSteps) sleepNet(*s);
  }
}

void WorldImpl::placeNets(float t, float h) {
  for (auto& s : netSims) {
    if (!s->body || s->asleep) continue;
    const Vec3 p = s->fromPos + (s->toPos - s->fromPos) * t;
    const Quat q = glm::slerp(s->fromRot, s->toRot, t);
    const btTransform pose = toBt(p, q);
    // Pinned nodes have no mass; Bullet still moves them by their velocity, so aim them there.
    for (size_t k = 0; k < s->pinned.size(); ++k) {
      btSoftBody::Node& node = s->body->m_nodes[s->pinned[k]];
      node.m_v = (pose * s->pinnedLocal[k] - node.m_x) / h;
    }
  }
}

void WorldImpl::dropProxy(std::unique_ptr<Proxy>& p) {
  if (!p) return;
  if (p->inWorld) dyn->removeRigidBody(p->object.get());
  p.reset();
}

btSphereShape* WorldImpl::proxyShape(float radius) {
  for (auto& s : proxyShapes)
    if (std::fabs(s->getRadius() - radius) < 1e-6f) return s.get();
  proxyShapes.push_back(std::make_unique<btSphereShape>(radius));
  return proxyShapes.back().get();
}

void WorldImpl::updateProxies(float h) {
  if (netSims.empty()) {
    for (auto& [id, p] : proxies) dropProxy(p);
    proxies.clear();
    return;
  }
  // A ball is shadowed only while it is near some net that is awake.
  auto nearAnyNet = [this](const Vec3& c, float radius, float travel) {
    for (auto& s : netSims) {
      if (!s->body || s->asleep) continue;
      if (glm::length(c - netMiddle(*s)) < netReach(*s, radius, travel)) return true;
    }
    return false;
  };
  auto shadow = [&](Collider* c) {
    Record* r = c->record_;
    if (!r || r->kind != Record::Kind::Dynamic || c->isTrigger()) return;
    const Transform& t = c->gameObject().transform();
    const float radius = shadowRadius(c, *r);
    const btVector3 v = r->object->getLinearVelocity();
    const Vec3 center = t.transformPoint(c->center());
    const Vec3 ahead = center + toVec(v) * h;
    if (!nearAnyNet(center, radius, v.length() * h)) return;
    auto& slot = proxies[c->physicsId()];
    if (slot && std::fabs(slot->radius - radius) > 1e-5f) dropProxy(slot);
    const btTransform pose(btQuaternion::getIdentity(), toBt(ahead));
    if (!slot) {
      slot = std::make_unique<Proxy>();
      slot->collider = c;
      slot->radius = radius;
      slot->shape = proxyShape(radius);
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, slot->shape);
      info.m_friction = 0.3f;
      slot->object = std::make_unique<btRigidBody>(info);
      slot->object->setCollisionFlags(slot->object->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      slot->object->setActivationState(DISABLE_DEACTIVATION);
      slot->object->setUserIndex(kTagProxy);
    }
    if (!slot->inWorld) {
      const btTransform start(btQuaternion::getIdentity(), toBt(center));
      slot->object->setWorldTransform(start);
      slot->object->setInterpolationWorldTransform(start);
      dyn->addRigidBody(slot->object.get(), group::kNetProxy, group::kNet);
      slot->inWorld = true;
    }
    slot->object->setWorldTransform(pose);
    slot->usedScan = steps + 1;
  };
  for (auto& s : netSims) {
    if (s->asleep) continue;
    NetCloth* n = s->net;
    for (const Ref<Collider>& f : n->followed())
      if (Collider* c = f.get(); c && c->physics_ == &owner) shadow(c);
    if (n->followsDynamicSpheres())
      for (Record* r : recordList)
        if (r->kind == Record::Kind::Dynamic)
          for (Collider* c : r->colliders)
            if (dynamic_cast<SphereCollider*>(c)) shadow(c);
  }
  for (auto it = proxies.begin(); it != proxies.end();) {
    Proxy& p = *it->second;
    if (!p.collider) {
      dropProxy(it->second);
      it = proxies.erase(it);
      continue;
    }
    if (p.usedScan != steps + 1 && p.inWorld) {
      dyn->removeRigidBody(p.object.get());
      p.inWorld = false;
    }
    ++it;
  }
}

void WorldImpl::writeNets() {
  for (auto& s : netSims) {
    if (!s->body || s->asleep) continue;
    NetCloth& n = *s->net;
    const btSoftBody& sb = *s->body;
    bool ok = true;
    for (int i = 0; i < sb.m_nodes.size() && ok; ++i) ok = finite(sb.m_nodes[i].m_x);
    if (!ok) {
      log::errorf("NetCloth on '{}' left the finite range; it is hung again at rest", n.gameObject().name());
      NetSim* raw = s.get();
      destroyNet(raw);
      n.resetToRest();
      buildNet(&n);
      return;
    }
    n.nodes_.resize(static_cast<size_t>(sb.m_nodes.size()));
    for (int i = 0; i < sb.m_nodes.size(); ++i) n.nodes_[static_cast<size_t>(i)] = toVec(sb.m_nodes[i].m_x);
  }
}

}  // namespace engine::detail
