// Our Bullet subclasses: a dispatcher that honours the ignored pairs, and a dynamics world
// that tells its speculative (predictive) contact manifolds from the real ones.
#pragma once

#include "engine/physics/detail/world_impl.h"

namespace engine::detail {

class Dispatcher : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, const WorldImpl& impl) : btCollisionDispatcher(config), impl_(impl) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    return btCollisionDispatcher::needsCollision(a, b) && impl_.pairAllowed(a, b);
  }

 private:
  const WorldImpl& impl_;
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
