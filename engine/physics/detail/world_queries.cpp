// Ray queries against the colliders (never the nets or their ball shadows).
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/bullet_world.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>

namespace engine::detail {
namespace {

// Rays longer than this are cut here: Bullet wants a finite end point.
constexpr float kLongestRay = 1.0e5f;

// Gathers the raw hits for WorldImpl::raycast. Bullet asks needsCollision about each object whose
// bounds the ray meets, then reports shape hits to addSingleResult, whose return value limits how
// far along the ray it keeps looking. Hits arrive in no useful order, so raycast sorts them
// afterwards.
struct RayCollector : btCollisionWorld::RayResultCallback {
  struct Hit {
    Record* record;
    Collider* collider;
    int child;
    float fraction;
    btVector3 normal;
  };
  RayCollector(const QueryOptions& o, bool everything) : opt(o), all(everything) {
    m_collisionFilterGroup = group::kQuery;
    // Nets and their proxies are left out of the mask, so a ray passes through them. The base
    // class tests both sides, which is why buildRecord puts kQuery in every record's mask.
    m_collisionFilterMask = group::kStatic | group::kDynamic | group::kKinematic | (o.hitTriggers ? group::kTrigger : 0);
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!RayResultCallback::needsCollision(proxy)) return false;
    Record* r = WorldImpl::recordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return r && (opt.hitTriggers || !r->isTrigger());
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& res, bool normalInWorldSpace) override {
    Record* r = WorldImpl::recordOf(res.m_collisionObject);
    // For a compound root this index is the child that was hit; a lone convex shape carries no
    // shape info and gives -1.
    const int child = res.m_localShapeInfo ? res.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = r ? r->colliderAt(child) : nullptr;
    // Handing back the unchanged fraction drops this hit without shortening the ray, so whatever
    // lies behind it can still be found.
    if (!c) return m_closestHitFraction;
    const int layer = c->gameObject().layer;
    // A layer outside 0 to 31 gets no bit, since shifting by it would be undefined. Such an
    // object, say on layer 40, is hit only with the full mask.
    const uint32_t bit = layer >= 0 && layer < 32 ? (1u << layer) : 0u;
    if (opt.layerMask != 0xffffffffu && !(opt.layerMask & bit)) return m_closestHitFraction;
    btVector3 n = res.m_hitNormalLocal;
    if (!normalInWorldSpace) n = res.m_collisionObject->getWorldTransform().getBasis() * n;
    hits.push_back({r, c, child, res.m_hitFraction, n});
    m_collisionObject = res.m_collisionObject;
    // Without all, the ray is cut at this hit and only nearer ones follow; with all it keeps its
    // full length.
    if (!all) m_closestHitFraction = res.m_hitFraction;
    return m_closestHitFraction;
  }
  QueryOptions opt;
  bool all;
  std::vector<Hit> hits;
};

// Bullet's convex ray casts land on the surface but their normals can be a few degrees off on
// round shapes; the closest point from just outside the hit gives the true one.
btVector3 refinedNormal(const Record& r, int child, const btVector3& point, const btVector3& rayDir,
                        const btVector3& rough) {
  const btCollisionShape* shape = r.root;
  btTransform world = r.object->getWorldTransform();
  if (r.compoundRoot) {
    const auto* compound = static_cast<const btCompoundShape*>(r.root);
    if (child < 0 || child >= compound->getNumChildShapes()) return rough;
    shape = compound->getChildShape(child);
    world = world * compound->getChildTransform(child);
  }
  if (!shape->isConvex()) return rough;  // triangles come with exact normals
  btGjkEpaSolver2::sResults res;
  // Starts 1 mm back along the ray, because a point lying on the surface has no usable direction
  // to its closest point.
  const btVector3 outside = point - rayDir * 1e-3f;
  btGjkEpaSolver2::SignedDistance(outside, 0, static_cast<const btConvexShape*>(shape), world, res);
  const btVector3 n = outside - res.witnesses[0];
  return n.length2() > 1e-14f ? n.normalized() : rough;
}

}  // namespace

std::vector<RaycastHit> WorldImpl::raycast(const Vec3& origin, const Vec3& dir, float maxDistance,
                                          const QueryOptions& opt, bool all) {
  std::vector<RaycastHit> out;
  const float len = glm::length(dir);
  // Written as a negated comparison so that a NaN length is refused too. An infinite maxDistance
  // is accepted and cut to kLongestRay below.
  if (!finite(origin) || !finite(dir) || !(len > 1e-12f) || std::isnan(maxDistance)) {
    log::warningf("Physics: ray from ({}, {}, {}) along ({}, {}, {}) refused (needs a finite origin and direction)",
                  origin.x, origin.y, origin.z, dir.x, dir.y, dir.z);
    return out;
  }
  if (maxDistance <= 0) return out;
  realize();  // colliders added since the last step are already there to hit
  const float reach = std::min(maxDistance, kLongestRay);
  const Vec3 unit = dir / len;
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + unit * reach);
  RayCollector cb(opt, all);
  dyn->rayTest(from, to, cb);
  std::sort(cb.hits.begin(), cb.hits.end(),
            [](const RayCollector::Hit& a, const RayCollector::Hit& b) { return a.fraction < b.fraction; });
  for (const RayCollector::Hit& h : cb.hits) {
    // A mesh can be hit through several triangles. The hits are sorted, so the one kept for each
    // collider is its nearest.
    if (std::any_of(out.begin(), out.end(), [&h](const RaycastHit& o) { return o.collider == h.collider; })) continue;
    RaycastHit hit;
    hit.collider = h.collider;
    hit.object = &h.collider->gameObject();
    hit.rigidBody = h.record->body;
    // Fractions run along the shortened ray, so they scale by reach: 0.25 of a 20 m reach is 5 m.
    hit.distance = h.fraction * reach;
    hit.point = origin + unit * hit.distance;
    Vec3 n = toVec(refinedNormal(*h.record, h.child, toBt(hit.point), toBt(unit), h.normal));
    if (glm::length(n) > 1e-12f) n = glm::normalize(n);
    if (glm::dot(n, unit) > 0) n = -n;  // a mesh's back face: report the side the ray came from
    hit.normal = n;
    out.push_back(hit);
    if (!all) break;
  }
  return out;
}

}  // namespace engine::detail
