// Our Bullet subclasses: a dispatcher that honours the ignored pairs, and a dynamics world
// that tells its speculative (predictive) contact manifolds from the real ones.
#pragma once

#include "engine/physics/detail/world_impl.h"

namespace engine::detail {

// A trigger's pair with a convex part. Bullet's narrowphase would find its contact points every
// step (with EPA while a ball is deep inside), but nothing reads them: pairs without a response
// never reach the solver, and triggers are tested afresh after each step (scanTriggers). This
// stands in for the convex pair algorithm there and only keeps the pair's manifold over the
// same life (made at the pair's first dispatch, released with the pair), so the dispatcher's
// list of manifolds, and with it the order the solver meets every other pair in, stays as it was.
class TriggerPairAlgorithm : public btCollisionAlgorithm {
 public:
  TriggerPairAlgorithm(btPersistentManifold* shared, const btCollisionAlgorithmConstructionInfo& ci)
      : btCollisionAlgorithm(ci), manifold_(shared) {}
  ~TriggerPairAlgorithm() override {
    if (own_ && manifold_) m_dispatcher->releaseManifold(manifold_);
  }
  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                        btManifoldResult* out) override {
    if (!manifold_) {
      manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
      own_ = true;
    }
    out->setPersistentManifold(manifold_);
    if (own_) out->refreshContactPoints();
  }
  // Only asked for in continuous dispatch, which the world does not use.
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& out) override {
    if (manifold_ && own_) out.push_back(manifold_);
  }

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool own_ = false;
};

class Dispatcher : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, const WorldImpl& impl)
      : btCollisionDispatcher(config),
        impl_(impl),
        convexPair_(config->getCollisionAlgorithmCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE)) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    return btCollisionDispatcher::needsCollision(a, b) && impl_.pairAllowed(a, b);
  }
  btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                      btPersistentManifold* shared, ebtDispatcherQueryType query) override {
    if (query == BT_CONTACT_POINT_ALGORITHMS && (unread(a->getCollisionObject()) || unread(b->getCollisionObject())) &&
        m_doubleDispatchContactPoints[a->getCollisionShape()->getShapeType()][b->getCollisionShape()->getShapeType()] ==
            convexPair_) {
      btCollisionAlgorithmConstructionInfo ci;
      ci.m_dispatcher1 = this;
      ci.m_manifold = shared;
      void* mem = allocateCollisionAlgorithm(sizeof(TriggerPairAlgorithm));
      return new (mem) TriggerPairAlgorithm(shared, ci);
    }
    return btCollisionDispatcher::findAlgorithm(a, b, shared, query);
  }

 private:
  // A trigger's contact points: left out of the solver and of the contact scan alike.
  static bool unread(const btCollisionObject* o) {
    const Record* r = WorldImpl::recordOf(o);
    return r && r->isTrigger() && !o->hasContactResponse();
  }
  const WorldImpl& impl_;
  btCollisionAlgorithmCreateFunc* convexPair_;
};

class DynamicsWorld : public btSoftRigidDynamicsWorld {
 public:
  using btSoftRigidDynamicsWorld::btSoftRigidDynamicsWorld;
  bool isPredictive(const btPersistentManifold* m) const {
    for (int i = 0; i < m_predictiveManifolds.size(); ++i)
      if (m_predictiveManifolds[i] == m) return true;
    return false;
  }
};

}  // namespace engine::detail
