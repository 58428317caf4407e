// The physics world's life, the component hooks and the step loop.
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/bullet_world.h"
#include "engine/physics/physics_world.h"

#include <algorithm>

namespace engine::detail {

WorldImpl::WorldImpl(World& w, PhysicsWorld& o) : world(w), owner(o) {
  // Bullet's default pools (4096 contact manifolds and as many collision algorithms, ~4.5 MB)
  // are allocated and written through when the world is made: ~4 ms of every start. A court
  // has a few dozen touching pairs; past its pool Bullet allocates each one itself.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 256;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  config = std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>(pools);
  dispatcher = std::make_unique<Dispatcher>(config.get(), *this);
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dyn = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  dyn->setGravity(toBt(gravity));
  // Room for the spares kept between steps, so that keeping one allocates nothing in play.
  sparePairs.reserve(256);
  spareIgnores.reserve(256);
  spareRecords.reserve(2 * kSpareRecords);
  dirtyOwners.reserve(32);
  events.reserve(64);
  eventBatch.reserve(64);
  wantedGroups.reserve(1024);
  staleScratch.reserve(16);
  groupScratch.reserve(16);
  shapeScratch.reserve(16);
  netsJumped.reserve(8);
  // A few spare nodes made now, so the first pairs, ignores and records of play take one too.
  records.reserve(64);
  wanted.reserve(1024);
  ignores.reserve(64);  // its order reaches nothing: lookups, and a walk that only gives nodes back
  recordList.reserve(64);
  reserveContactScratch();
  {
    PairMap made(&pairPool);
    IgnoreSet madeIgnores;
    RecordMap madeRecords;
    for (uint64_t i = 0; i < 16; ++i) {
      sparePairs.push_back(made.extract(made.emplace(PairKey(i, i + 1), PairState{}).first));
      spareIgnores.push_back(madeIgnores.extract(madeIgnores.insert(PairKey(i, i + 1)).first));
    }
    // Enough that the scene's own records leave plenty for play (balls in flight at once).
    for (int i = 0; i < kSpareRecords; ++i) {
      auto record = std::make_unique<Record>();
      // Room for a record of a few colliders (a ball, a ring): taking this spare allocates nothing.
      record->colliders.reserve(4);
      record->childCollider.reserve(4);
      record->shapes.reserve(4);
      spareRecords.push_back(madeRecords.extract(madeRecords.emplace(nullptr, std::move(record)).first));
    }
  }
  // Only moving things need new bounds each step; what the game moves is made kinematic.
  dyn->setForceUpdateAllAabbs(false);
  btSoftBodyWorldInfo& info = dyn->getWorldInfo();
  info.m_gravity = toBt(gravity);
  // Fine cells: the nets meet ball-sized spheres, far smaller than Bullet's default cell.
  info.m_sparsesdf.setDefaultVoxelsz(0.04f);
  info.m_sparsesdf.Reset();
}

WorldImpl::~WorldImpl() {
  while (!netSims.empty()) destroyNet(netSims.back().get());
  for (auto& [id, p] : proxies) dropProxy(p);
  proxies.clear();
  while (!recordList.empty()) destroyRecord(recordList.back());
  for (Collider* c : colliders) c->physics_ = nullptr;
  for (RigidBody* b : bodies) b->physics_ = nullptr;
  for (NetCloth* n : nets) n->physics_ = nullptr;
  dyn.reset();
  solver.reset();
  broadphase.reset();
  dispatcher.reset();
  config.reset();
}

// ---- component hooks ---------------------------------------------------------------------

void WorldImpl::addCollider(Collider* c) {
  if (c->physics_) return;
  c->physics_ = &owner;
  colliders.push_back(c);
  colliderChanged(c);
}

void WorldImpl::removeCollider(Collider* c) {
  if (c->physics_ != &owner) return;
  if (c->record_) {
    markDirty(c->record_->owner);
    destroyRecord(c->record_);
  }
  std::erase(colliders, c);
  refusedMeshWarned.erase(c);
  dropPairsOf(c);
  if (auto it = proxies.find(c->physicsId()); it != proxies.end()) {
    dropProxy(it->second);
    proxies.erase(it);
  }
  c->physics_ = nullptr;
  structureDirty = true;
}

void WorldImpl::colliderChanged(Collider* c) {
  structureDirty = true;
  markDirty(c);
  if (c->record_) markDirty(c->record_->owner);
  if (RigidBody* b = ownerBody(c)) markDirty(b);
}

void WorldImpl::markDirty(const void* owner) {
  if (!isDirty(owner)) dirtyOwners.push_back(owner);
}

bool WorldImpl::isDirty(const void* owner) const {
  return std::find(dirtyOwners.begin(), dirtyOwners.end(), owner) != dirtyOwners.end();
}

void WorldImpl::materialChanged(Collider* c) {
  Record* r = c->record_;
  if (!r || !r->object || r->colliders.empty() || r->colliders.front() != c) return;
  const PhysicsMaterial& m = c->material();
  r->object->setFriction(m.friction);
  r->object->setRollingFriction(m.rollingFriction);
}

void WorldImpl::forgetCollider(Collider* c) {
  const uint64_t id = c->physicsId();
  for (auto it = ignores.begin(); it != ignores.end();) {
    if (it->a != id && it->b != id) {
      ++it;
      continue;
    }
    auto next = std::next(it);
    spareIgnores.push_back(ignores.extract(it));
    it = next;
  }
}

void WorldImpl::addBody(RigidBody* b) {
  if (b->physics_) return;
  b->physics_ = &owner;
  bodies.push_back(b);
  bodyChanged(b);
}

void WorldImpl::removeBody(RigidBody* b) {
  if (b->physics_ != &owner) return;
  if (b->record_) destroyRecord(b->record_);
  std::erase(bodies, b);
  b->physics_ = nullptr;
  structureDirty = true;
}

void WorldImpl::bodyChanged(RigidBody* b) {
  structureDirty = true;
  markDirty(b);
}

void WorldImpl::pushMotion(RigidBody* b) {
  Record* r = b->record_;
  if (!r || !r->object) return;
  btRigidBody& o = *r->object;
  if (r->kind != Record::Kind::Dynamic) return;
  o.setDamping(1.0f - std::exp(-b->drag_), 1.0f - std::exp(-b->angularDrag_));
  if (b->useGravity_) {
    o.setFlags(o.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    o.setGravity(toBt(gravity));
  } else {
    o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    o.setGravity(btVector3(0, 0, 0));
  }
  if (b->ccd_) {
    o.setCcdMotionThreshold(r->ccdRadius);
    o.setCcdSweptSphereRadius(0.9f * r->ccdRadius);
  } else {
    o.setCcdMotionThreshold(0);
    o.setCcdSweptSphereRadius(0);
  }
  o.setLinearVelocity(toBt(b->velocity_));
  o.setAngularVelocity(toBt(b->angularVelocity_));
  o.activate(true);
}

void WorldImpl::addNet(NetCloth* n) {
  if (n->physics_) return;
  n->physics_ = &owner;
  nets.push_back(n);
  buildNet(n);
}

void WorldImpl::removeNet(NetCloth* n) {
  if (n->physics_ != &owner) return;
  if (n->sim_) destroyNet(n->sim_);
  std::erase(nets, n);
  n->physics_ = nullptr;
}

void WorldImpl::netChanged(NetCloth* n) {
  if (n->sim_) destroyNet(n->sim_);
  buildNet(n);
}

void WorldImpl::setGravity(const Vec3& g) {
  gravity = g;
  dyn->setGravity(toBt(g));
  dyn->getWorldInfo().m_gravity = toBt(g);
  for (Record* r : recordList)
    if (r->kind == Record::Kind::Dynamic && r->object) r->object->activate(true);
}

// ---- stepping ----------------------------------------------------------------------------

void WorldImpl::simulate(float step) {
  if (!(step > 0) || !std::isfinite(step)) return;
  realize();
  readPoses();
  realize();  // a collider whose scale changed is rebuilt at its new size
  readNetPoses();
  wakeOrSleepNets(step);
  const float h = step / static_cast<float>(substeps);
  for (int i = 0; i < substeps; ++i) {
    if (i > 0) realize();  // contact handlers may have switched bodies or colliders
    const float t = static_cast<float>(i + 1) / static_cast<float>(substeps);
    placeInterpolated(t);
    placeNets(t, h);
    updateProxies(h);
    for (Record* r : recordList) {
      if (r->kind != Record::Kind::Dynamic) continue;
      r->preStep = r->object->getWorldTransform();
      r->preVel = r->object->getLinearVelocity();
      const Vec3& f = r->body->pendingForce_;
      if (f.x != 0 || f.y != 0 || f.z != 0) {
        r->object->activate(true);
        r->object->applyCentralForce(toBt(f));
      }
    }
    dyn->stepSimulation(h, 0, h);
    ++steps;
    writeBack();
    scanContacts();
    dispatchEvents();
  }
  for (RigidBody* b : bodies) b->pendingForce_ = Vec3(0);
  writeNets();
  collectSdfGarbage();
}

// Bullet's collection walks every bucket of the nets' distance field each step, to drop the cells
// no ball has touched in its last 256 steps. A cell is stamped with the step count when touched,
// so the oldest stamp left after a walk (or that step count, for cells touched later) bounds every
// stamp until the next walk: until it can have aged out, a walk would remove nothing, and only its
// counters move. A reset of the field (Bullet clears it when it holds too many cells) restarts the
// count: the next step walks again.
void WorldImpl::collectSdfGarbage() {
  btSparseSdf<3>& sdf = dyn->getWorldInfo().m_sparsesdf;
  constexpr int kLifetime = 256;  // Bullet's own
  if (sdfWalked && sdf.puid == sdfStamp && sdfOldest >= sdf.puid - kLifetime) {
    sdf.nqueries = 1;
    sdf.nprobes = 1;
    ++sdf.puid;
  } else {
    sdf.GarbageCollect(kLifetime);
    sdfOldest = sdf.puid;
    for (int i = 0; i < sdf.cells.size(); ++i)
      for (const btSparseSdf<3>::Cell* c = sdf.cells[i]; c; c = c->next) sdfOldest = std::min(sdfOldest, c->puid);
    sdfWalked = true;
  }
  sdfStamp = sdf.puid;
}

}  // namespace engine::detail
