// Contacts and triggers: which pairs of colliders touch after each Bullet step, swept tests
// for fast bodies against triggers, and the delivery of enters and exits to both objects.
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/bullet_world.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <limits>

namespace engine::detail {
namespace {

// A point this close (metres) counts as a touch even when the solver had nothing to push.
constexpr float kTouchSlop = 0.001f;
// Once inside a trigger, a body stays in until it is this far (metres) out of it.
constexpr float kTriggerStay = 0.004f;
constexpr int kSolidGraceScans = 2;

// Collects every trigger a swept shape crosses, with the fraction of the sweep where it entered.
struct TriggerSweep : btCollisionWorld::ConvexResultCallback {
  struct Hit {
    Record* record;
    int child;
    float fraction;
    btVector3 point, normal;
  };
  TriggerSweep(const WorldImpl& w, const btCollisionObject* self, std::vector<Hit>& kept)
      : impl(w), me(self), hits(kept) {
    hits.clear();
    m_collisionFilterGroup = group::kDynamic;
    m_collisionFilterMask = group::kTrigger;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ConvexResultCallback::needsCollision(proxy)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == me) return false;
    Record* r = WorldImpl::recordOf(o);
    return r && r->isTrigger() && impl.pairAllowed(me, o);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& res, bool normalInWorldSpace) override {
    Record* r = WorldImpl::recordOf(res.m_hitCollisionObject);
    if (!r) return m_closestHitFraction;
    const int child = res.m_localShapeInfo ? res.m_localShapeInfo->m_triangleIndex : -1;
    btVector3 n = res.m_hitNormalLocal;
    if (!normalInWorldSpace) n = res.m_hitCollisionObject->getWorldTransform().getBasis() * n;
    hits.push_back({r, child, res.m_hitFraction, res.m_hitPointLocal, n});
    return m_closestHitFraction;  // keep looking: every trigger along the way counts
  }
  const WorldImpl& impl;
  const btCollisionObject* me;
  std::vector<Hit>& hits;  // a kept list (sweeps do not nest)
};

// The deepest point of every pair of parts of two objects within a distance of each other.
struct OverlapTest : btCollisionWorld::ContactResultCallback {
  struct Touch {
    int index0, index1;  // child parts of the first and second object
    float distance;
    Vec3 point, normalOnA;
  };
  // `out` is the caller's scratch list, kept across scans so a steady frame allocates nothing.
  OverlapTest(const btCollisionObject* first, std::vector<Touch>& out) : a(first), touches(out) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper*, int, int index1) override {
    const bool flipped = w0->getCollisionObject() != a;
    const int i0 = flipped ? index1 : index0;
    const int i1 = flipped ? index0 : index1;
    const Vec3 n = toVec(cp.m_normalWorldOnB) * (flipped ? -1.0f : 1.0f);
    for (Touch& t : touches)
      if (t.index0 == i0 && t.index1 == i1) {
        if (cp.getDistance() < t.distance) t = {i0, i1, cp.getDistance(), toVec(cp.getPositionWorldOnB()), n};
        return 0;
      }
    touches.push_back({i0, i1, cp.getDistance(), toVec(cp.getPositionWorldOnB()), n});
    return 0;
  }
  const btCollisionObject* a;
  std::vector<Touch>& touches;
};

// The convex parts of a record in the world, with their child index; false when a part is not
// convex (a mesh), which the slower general test handles.
struct Part {
  const btConvexShape* shape;
  btTransform world;
  int child;
};
bool convexParts(const Record& r, std::vector<Part>& out) {
  out.clear();
  const btTransform& w = r.object->getWorldTransform();
  if (!r.compoundRoot) {
    if (!r.root->isConvex()) return false;
    out.push_back({static_cast<const btConvexShape*>(r.root), w, -1});
    return true;
  }
  const auto* compound = static_cast<const btCompoundShape*>(r.root);
  for (int i = 0; i < compound->getNumChildShapes(); ++i) {
    const btCollisionShape* c = compound->getChildShape(i);
    if (!c->isConvex()) return false;
    out.push_back({static_cast<const btConvexShape*>(c), w * compound->getChildTransform(i), i});
  }
  return true;
}

// Gaps between every part of two convex records by GJK alone: a trigger only needs in or out.
// Working lists of the trigger scan, per thread (the world's thread); given room with the world.
struct ContactScratch {
  std::vector<Part> a, b;
  std::vector<OverlapTest::Touch> touches;
  std::vector<TriggerSweep::Hit> hits;
};
ContactScratch& contactScratch() {
  static thread_local ContactScratch s;
  return s;
}

bool convexTouches(const Record& r0, const Record& r1, float within, std::vector<OverlapTest::Touch>& out) {
  std::vector<Part>& a = contactScratch().a;
  std::vector<Part>& b = contactScratch().b;
  if (!convexParts(r0, a) || !convexParts(r1, b)) return false;
  for (const Part& pa : a)
    for (const Part& pb : b) {
      btGjkEpaSolver2::sResults res;
      const btVector3 guess = pb.world.getOrigin() - pa.world.getOrigin();
      OverlapTest::Touch t{pa.child, pb.child, 0, Vec3(0), Vec3(0)};
      if (btGjkEpaSolver2::Distance(pa.shape, pa.world, pb.shape, pb.world, guess, res)) {
        // Distance works on the shapes' cores; their margins are the rest of them.
        t.distance = res.distance - pa.shape->getMargin() - pb.shape->getMargin();
        if (t.distance > within) continue;
        t.normalOnA = toVec(res.normal);
        t.point = toVec(res.witnesses[1] + res.normal * pb.shape->getMargin());
      } else if (res.status == btGjkEpaSolver2::sResults::Penetrating) {
        t.distance = -pa.shape->getMargin();  // cores overlap: well inside
        btVector3 n = pa.world.getOrigin() - pb.world.getOrigin();
        t.normalOnA = n.length2() > 1e-12f ? toVec(n.normalized()) : Vec3(0, 1, 0);
        t.point = toVec(pa.world.getOrigin());
      } else {
        continue;
      }
      auto same = std::find_if(out.begin(), out.end(),
                               [&t](const OverlapTest::Touch& o) { return o.index0 == t.index0 && o.index1 == t.index1; });
      if (same == out.end()) out.push_back(t);
      else if (t.distance < same->distance) *same = t;
    }
  return true;
}

}  // namespace

bool WorldImpl::ignored(const Collider* a, const Collider* b) const {
  return !ignores.empty() && ignores.count(PairKey(a->physicsId(), b->physicsId())) != 0;
}

bool WorldImpl::pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
  if (ignores.empty()) return true;
  const Record* ra = recordOf(a);
  const Record* rb = recordOf(b);
  if (!ra || !rb) return true;
  for (const Collider* ca : ra->colliders)
    for (const Collider* cb : rb->colliders)
      if (ignored(ca, cb)) return false;
  return true;
}

void WorldImpl::setIgnored(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  const PairKey key(a.physicsId(), b.physicsId());
  if (!ignore) {
    bool was = false;
    if (auto it = ignores.find(key); it != ignores.end()) {
      spareIgnores.push_back(ignores.extract(it));
      was = true;
    }
    if (was && a.record_ && a.record_->object) a.record_->object->activate(true);
    if (b.record_ && b.record_->object) b.record_->object->activate(true);
    return;
  }
  if (ignores.count(key)) return;
  if (spareIgnores.empty()) {
    ignores.insert(key);
  } else {
    IgnoreSet::node_type node = std::move(spareIgnores.back());
    spareIgnores.pop_back();
    node.value() = key;
    ignores.insert(std::move(node));
  }
  // Drop the pair's contact points now, so the solver does not keep pushing on stale ones.
  Record* ra = a.record_;
  Record* rb = b.record_;
  if (!ra || !rb || !ra->object || !rb->object) return;
  btBroadphaseProxy* pa = ra->object->getBroadphaseHandle();
  btBroadphaseProxy* pb = rb->object->getBroadphaseHandle();
  if (!pa || !pb) return;
  btOverlappingPairCache* cache = dyn->getPairCache();
  if (btBroadphasePair* pair = cache->findPair(pa, pb)) cache->cleanOverlappingPair(*pair, dispatcher.get());
}

bool WorldImpl::pairCollidable(const PairState& p) const {
  const Collider* a = p.a.get();
  const Collider* b = p.b.get();
  if (!a || !b) return false;
  const Record* ra = a->record_;
  const Record* rb = b->record_;
  if (!ra || !rb || ra == rb) return false;
  if (!(ra->group & rb->mask) || !(rb->group & ra->mask)) return false;
  return !ignored(a, b);
}

void WorldImpl::dropPairsOf(const Collider* c) {
  const uint64_t id = c->physicsId();
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->first.a != id && it->first.b != id) {
      ++it;
      continue;
    }
    auto next = std::next(it);
    PairMap::node_type node = pairs.extract(it);
    node.mapped() = PairState{};
    sparePairs.push_back(std::move(node));
    it = next;
  }
}

// A new touching pair, in a node of an ended one when there is one (the same place in the map
// as a fresh node: the map's order stays the same).
void WorldImpl::addPair(const PairKey& key, const PairState& st) {
  if (sparePairs.empty()) {
    pairs.emplace(key, st);
    return;
  }
  PairMap::node_type node = std::move(sparePairs.back());
  sparePairs.pop_back();
  node.key() = key;
  node.mapped() = st;
  pairs.insert(std::move(node));
}

void WorldImpl::scanContacts() {
  ++scanId;
  scanSolids();
  for (Record* r : recordList) {
    if (r->kind != Record::Kind::Dynamic || !r->body->ccd_ || !r->object->isActive()) continue;
    const btVector3 moved = r->object->getWorldTransform().getOrigin() - r->preStep.getOrigin();
    if (moved.length() > r->ccdRadius) sweepTriggers(*r);
  }
  scanTriggers();

  for (auto it = pairs.begin(); it != pairs.end();) {
    PairState& st = it->second;
    if (st.seenScan == scanId || !pairCollidable(st)) {
      st.missed = 0;
      ++it;  // still touching, or out of reach of each other for now (asleep, frozen, ignored)
      continue;
    }
    // A box resting flat loses its points for a step now and then without leaving; a solid pair
    // ends only when it has been apart for two steps running. Triggers are tested afresh.
    if (!st.trigger && ++st.missed < kSolidGraceScans) {
      ++it;
      continue;
    }
    Event e{st.trigger ? Event::Type::TriggerExit : Event::Type::CollisionExit, st.a, st.b};
    Record* ra = st.a->record_;
    Record* rb = st.b->record_;
    e.point = toVec(ra->object->getWorldTransform().getOrigin());
    e.velA = toVec(ra->velocity());
    e.velB = toVec(rb->velocity());
    // A trigger crossed within this step leaves at its end; other exits follow every enter.
    e.order = st.sweptScan == scanId ? 1.5f : 2.0f;
    e.seq = eventSeq++;
    events.push_back(e);
    auto next = std::next(it);
    PairMap::node_type node = pairs.extract(it);
    node.mapped() = PairState{};
    sparePairs.push_back(std::move(node));
    it = next;
  }
}

void WorldImpl::scanSolids() {
  const int count = dispatcher->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    Record* r0 = recordOf(m->getBody0());
    Record* r1 = recordOf(m->getBody1());
    if (!r0 || !r1 || r0->isTrigger() || r1->isTrigger()) continue;
    // A real manifold keeps a pair touching while it has points (rolling stays one touch). A
    // speculative one only counts when the solver pushed on it: the ball bounced before it arrived.
    bool touch = false;
    int best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() <= kTouchSlop || pt.getAppliedImpulse() > 0) touch = true;
      if (pt.getDistance() < bestDistance) {
        bestDistance = pt.getDistance();
        best = j;
      }
    }
    if (!touch && dyn->isPredictive(m)) continue;
    const btManifoldPoint& pt = m->getContactPoint(best);
    Collider* c0 = r0->colliderAt(pt.m_index0);
    Collider* c1 = r1->colliderAt(pt.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    const PairKey key(c0->physicsId(), c1->physicsId());
    if (auto it = pairs.find(key); it != pairs.end()) {
      it->second.seenScan = scanId;
      continue;
    }
    if (!touch) continue;
    PairState st;
    st.a = c0;
    st.b = c1;
    st.seenScan = scanId;
    addPair(key, st);
    bounce(*r0, *r1, *c0, *c1, pt.m_normalWorldOnB);
    Event e{Event::Type::CollisionEnter, c0, c1};
    e.point = toVec(pt.getPositionWorldOnB());
    e.normalOnA = toVec(pt.m_normalWorldOnB);
    e.velA = toVec(r0->kind == Record::Kind::Dynamic ? r0->preVel : r0->velocity());
    e.velB = toVec(r1->kind == Record::Kind::Dynamic ? r1->preVel : r1->velocity());
    e.order = 0;  // the manifold shows where things stood when this step began
    e.seq = eventSeq++;
    events.push_back(e);
  }
}

// Bullet's own restitution depends on how far the bodies had moved into each other, or were
// still apart, when the step found them: the same drop bounced anywhere from 40 % to 105 % of
// its height. So Bullet solves every contact without restitution (the ball stops at the
// surface) and the first touch of each entry gets its bounce here: the approach speed along the
// normal, from before the step, comes back times the two colliders' bounciness.
void WorldImpl::bounce(Record& r0, Record& r1, const Collider& c0, const Collider& c1, const btVector3& normalOnA) {
  const float e = c0.material().bounciness * c1.material().bounciness;
  if (e <= 0) return;
  const bool dyn0 = r0.kind == Record::Kind::Dynamic;
  const bool dyn1 = r1.kind == Record::Kind::Dynamic;
  const float inv0 = dyn0 ? r0.object->getInvMass() : 0.0f;
  const float inv1 = dyn1 ? r1.object->getInvMass() : 0.0f;
  if (inv0 + inv1 <= 0) return;
  const btVector3 before0 = dyn0 ? r0.preVel : r0.velocity();
  const btVector3 before1 = dyn1 ? r1.preVel : r1.velocity();
  const float approach = (before0 - before1).dot(normalOnA);  // < 0: closing
  if (approach > -dyn->getSolverInfo().m_restitutionVelocityThreshold) return;
  const btVector3 now0 = r0.velocity();
  const btVector3 now1 = r1.velocity();
  const float separating = (now0 - now1).dot(normalOnA);
  const float wanted = -e * approach;
  if (separating >= wanted) return;
  const float impulse = (wanted - separating) / (inv0 + inv1);
  if (dyn0) {
    r0.object->setLinearVelocity(now0 + normalOnA * (impulse * inv0));
    r0.body->velocity_ = toVec(r0.object->getLinearVelocity());
  }
  if (dyn1) {
    r1.object->setLinearVelocity(now1 - normalOnA * (impulse * inv1));
    r1.body->velocity_ = toVec(r1.object->getLinearVelocity());
  }
}

void WorldImpl::scanTriggers() {
  // Trigger manifolds keep stale points while a body passes deep through, so overlaps are
  // tested afresh, where things stand at the end of the step, for every pair the broadphase holds.
  btBroadphasePairArray& overlapping = dyn->getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < overlapping.size(); ++i) {
    const btBroadphasePair& bp = overlapping[i];
    auto* o0 = static_cast<btCollisionObject*>(bp.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(bp.m_pProxy1->m_clientObject);
    Record* r0 = recordOf(o0);
    Record* r1 = recordOf(o1);
    if (!r0 || !r1 || r0->isTrigger() == r1->isTrigger()) continue;
    if (!pairAllowed(o0, o1)) continue;
    if (!o0->isActive() && !o1->isActive()) {
      // Nothing moved: whatever touched still does.
      for (Collider* a : r0->colliders)
        for (Collider* b : r1->colliders)
          if (auto it = pairs.find(PairKey(a->physicsId(), b->physicsId())); it != pairs.end())
            it->second.seenScan = scanId;
      continue;
    }
    std::vector<OverlapTest::Touch>& touchScratch = contactScratch().touches;
    touchScratch.clear();
    OverlapTest test(o0, touchScratch);
    if (!convexTouches(*r0, *r1, kTriggerStay, test.touches)) {
      test.touches.clear();
      test.m_closestDistanceThreshold = kTriggerStay;
      dyn->contactPairTest(o0, o1, test);
    }
    for (const OverlapTest::Touch& t : test.touches) {
      Collider* c0 = r0->colliderAt(t.index0);
      Collider* c1 = r1->colliderAt(t.index1);
      if (!c0 || !c1) continue;
      const PairKey key(c0->physicsId(), c1->physicsId());
      if (auto it = pairs.find(key); it != pairs.end()) {
        if (t.distance <= kTriggerStay) it->second.seenScan = scanId;
        continue;
      }
      if (t.distance > 0) continue;  // near, not in
      PairState st;
      st.a = c0;
      st.b = c1;
      st.trigger = true;
      st.seenScan = scanId;
      addPair(key, st);
      Event e{Event::Type::TriggerEnter, c0, c1};
      e.point = t.point;
      e.normalOnA = t.normalOnA;
      e.velA = toVec(r0->kind == Record::Kind::Dynamic ? r0->preVel : r0->velocity());
      e.velB = toVec(r1->kind == Record::Kind::Dynamic ? r1->preVel : r1->velocity());
      e.order = 1;  // found where things stand at the end of the step
      e.seq = eventSeq++;
      events.push_back(e);
    }
  }
}

void WorldImpl::sweepTriggers(Record& r) {
  if (!r.root->isConvex()) return;
  const btConvexShape* shape = static_cast<const btConvexShape*>(r.root);
  btTransform from = r.preStep;
  const btTransform& to = r.object->getWorldTransform();
  from.setBasis(to.getBasis());
  TriggerSweep sweep(*this, r.object.get(), contactScratch().hits);
  dyn->convexSweepTest(shape, from, to, sweep, 0.0f);
  if (sweep.hits.empty()) return;
  std::sort(sweep.hits.begin(), sweep.hits.end(),
            [](const TriggerSweep::Hit& x, const TriggerSweep::Hit& y) { return x.fraction < y.fraction; });
  Collider* self = r.colliderAt(0);
  for (const TriggerSweep::Hit& h : sweep.hits) {
    Collider* other = h.record->colliderAt(h.child);
    if (!other || !self) continue;
    const PairKey key(self->physicsId(), other->physicsId());
    auto it = pairs.find(key);
    if (it != pairs.end()) {
      it->second.sweptScan = scanId;
      continue;
    }
    PairState st;
    st.a = self;
    st.b = other;
    st.trigger = true;
    st.sweptScan = scanId;
    addPair(key, st);
    Event e{Event::Type::TriggerEnter, self, other};
    e.point = toVec(h.point);
    e.normalOnA = toVec(h.normal);  // the trigger's outward normal, towards the ball
    e.velA = toVec(r.preVel);
    e.velB = toVec(h.record->velocity());
    e.order = std::clamp(h.fraction, 0.0f, 1.0f);
    e.seq = eventSeq++;
    events.push_back(e);
  }
}

void WorldImpl::dispatchEvents() {
  if (events.empty()) return;
  // Handlers may raise events of their own (delivered next time): the two lists swap, each
  // keeping its capacity.
  std::vector<Event>& batch = eventBatch;
  batch.clear();
  batch.swap(events);
  // Every event has its own seq, so this order is total: a plain sort gives what a stable one
  // would, without the stable sort's buffer.
  std::sort(batch.begin(), batch.end(), [](const Event& x, const Event& y) {
    return x.order != y.order ? x.order < y.order : x.seq < y.seq;
  });
  // To the collider's object, and to its body's object when the collider sits under it.
  auto deliver = [this](Event::Type type, Collider& own, const Contact& c) {
    auto send = [this, type, &c](GameObject& go) {
      switch (type) {
        case Event::Type::CollisionEnter: world.dispatchCollisionEnter(go, c); break;
        case Event::Type::CollisionExit: world.dispatchCollisionExit(go, c); break;
        case Event::Type::TriggerEnter: world.dispatchTriggerEnter(go, c); break;
        case Event::Type::TriggerExit: world.dispatchTriggerExit(go, c); break;
      }
    };
    GameObject& target = own.gameObject();
    send(target);
    if (RigidBody* b = ownerBody(&own); b && &b->gameObject() != &target) send(b->gameObject());
  };
  for (const Event& e : batch) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    // The moving side hears first: a ball learns of the rim before the rim of the ball.
    const bool swap = !ownerBody(a) && ownerBody(b);
    const Ref<Collider> first = swap ? e.b : e.a;
    const Ref<Collider> second = swap ? e.a : e.b;
    const Vec3 normal = swap ? -e.normalOnA : e.normalOnA;
    const Vec3 vFirst = swap ? e.velB : e.velA;
    const Vec3 vSecond = swap ? e.velA : e.velB;
    deliver(e.type, *first, Contact{&second->gameObject(), second.get(), first.get(), e.point, normal, vSecond - vFirst});
    if (!first || !second) continue;  // a handler may have destroyed one at once
    deliver(e.type, *second, Contact{&first->gameObject(), first.get(), second.get(), e.point, -normal, vFirst - vSecond});
  }
}

void WorldImpl::reserveContactScratch() {
  ContactScratch& s = contactScratch();
  s.a.reserve(16);
  s.b.reserve(16);
  s.touches.reserve(16);
  s.hits.reserve(16);
}

}  // namespace engine::detail
