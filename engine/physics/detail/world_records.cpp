// Records: which colliders make up which Bullet object, building those objects from the
// colliders' primitives, and keeping their poses in step with the scene's transforms.
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/bullet_world.h"
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

// A primitive resolved into the record's frame: where it sits, how it turns, and the scale of
// its own axes.
struct Placed {
  // Points into perColliderScratch, so it is good only until buildRecord next clears those lists.
  const ColliderShape* shape;
  Collider* collider;
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};

}  // namespace

// Brings a record back to its default state for reuse while its vectors keep their capacity; they
// are moved out first because assigning Record() would drop their storage. The rigid body goes
// before the shapes since it holds a raw pointer to one. It must already be out of the world, as
// destroyRecord sees to.
void emptyRecord(Record& r) {
  r.object.reset();
  r.meshes.clear();
  r.shapes.clear();
  std::vector<Collider*> colliders = std::move(r.colliders);
  std::vector<Collider*> childCollider = std::move(r.childCollider);
  std::vector<std::unique_ptr<btCollisionShape>> shapes = std::move(r.shapes);
  std::vector<std::unique_ptr<MeshBuffers>> meshes = std::move(r.meshes);
  r = Record();
  colliders.clear();
  childCollider.clear();
  r.colliders = std::move(colliders);
  r.childCollider = std::move(childCollider);
  r.shapes = std::move(shapes);
  r.meshes = std::move(meshes);
}

namespace {

// Keeps margins inside thin shapes: Bullet's default 4 cm would swallow a 2 cm board.
float marginFor(float smallestHalf) { return std::clamp(0.2f * smallestHalf, 0.0005f, 0.04f); }

// Builds the Bullet shape for one primitive, without its placement except for meshes, whose
// vertices are baked. Sizes use the absolute scale and are kept at 1e-4 or more, so a zero scale
// can't give a degenerate shape. A mesh's buffers go into meshes and must live as long as the
// shape. Returns null for a mesh part without mesh data.
std::unique_ptr<btCollisionShape> makePrimitive(const Placed& p, std::vector<std::unique_ptr<MeshBuffers>>& meshes) {
  const ColliderShape& s = *p.shape;
  const Vec3 sc = glm::abs(p.scale);
  auto axisScale = [&](int axis) { return sc[axis]; };
  // The larger scale of the two axes across the given one, as round sections can't become
  // ellipses: axis 1 looks at z and x.
  auto crossScale = [&](int axis) { return std::max(sc[(axis + 1) % 3], sc[(axis + 2) % 3]); };
  switch (s.kind) {
    case ColliderShape::Kind::Sphere: {
      const float r = s.radius * std::max({sc.x, sc.y, sc.z});
      return std::make_unique<btSphereShape>(std::max(r, 1e-4f));
    }
    case ColliderShape::Kind::Box: {
      const Vec3 half = glm::max(s.size * 0.5f * sc, Vec3(1e-4f));
      auto box = std::make_unique<btBoxShape>(toBt(half));
      // A 2 cm board has a smallest half extent of 0.01, which gives a margin of 0.002.
      box->setMargin(marginFor(std::min({half.x, half.y, half.z})));
      return box;
    }
    case ColliderShape::Kind::Capsule: {
      const float r = std::max(s.radius * crossScale(s.axis), 1e-4f);
      // Our height includes the caps, while Bullet's is the distance between the cap centres:
      // height 2 with radius 0.5 gives 1. A capsule shorter than its diameter ends at 0, which is
      // a sphere.
      const float h = std::max(s.height * axisScale(s.axis) - 2.0f * r, 0.0f);
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    case ColliderShape::Kind::Cylinder: {
      const float r = std::max(s.radius * crossScale(s.axis), 1e-4f);
      const float hh = std::max(s.height * 0.5f * axisScale(s.axis), 1e-4f);
      std::unique_ptr<btCylinderShape> c;
      if (s.axis == 0) c = std::make_unique<btCylinderShapeX>(btVector3(hh, r, r));
      else if (s.axis == 2) c = std::make_unique<btCylinderShapeZ>(btVector3(r, r, hh));
      else c = std::make_unique<btCylinderShape>(btVector3(r, hh, r));
      c->setMargin(marginFor(std::min(r, hh)));
      return c;
    }
    case ColliderShape::Kind::Mesh: {
      if (!s.mesh) return nullptr;
      auto buf = std::make_unique<MeshBuffers>();
      buf->vertices.reserve(s.mesh->vertices.size() * 3);
      // Baked into the record's frame: position and turn of the part, then the object's scale.
      for (const Vec3& v : s.mesh->vertices) {
        // The signed scale is used here, so a mirrored object gets a mirrored mesh.
        const Vec3 w = p.position + p.rotation * (v * p.scale);
        buf->vertices.push_back(w.x);
        buf->vertices.push_back(w.y);
        buf->vertices.push_back(w.z);
      }
      buf->indices.assign(s.mesh->indices.begin(), s.mesh->indices.end());
      btIndexedMesh part;
      part.m_numTriangles = static_cast<int>(buf->indices.size() / 3);
      // Bullet reads the vertices and indices in place, so these vectors must not be resized from
      // here on. Moving buf into meshes later is fine: only the pointer moves, the buffers stay
      // where they are.
      part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(buf->indices.data());
      part.m_triangleIndexStride = 3 * sizeof(int);
      part.m_numVertices = static_cast<int>(s.mesh->vertices.size());
      part.m_vertexBase = reinterpret_cast<const unsigned char*>(buf->vertices.data());
      part.m_vertexStride = 3 * sizeof(btScalar);
      buf->array = std::make_unique<btTriangleIndexVertexArray>();
      buf->array->addIndexedMesh(part, PHY_INTEGER);
      auto shape = std::make_unique<btBvhTriangleMeshShape>(buf->array.get(), true);
      shape->setMargin(0.01f);
      meshes.push_back(std::move(buf));
      return shape;
    }
  }
  return nullptr;
}

bool isIdentity(const Vec3& p, const Quat& q) {
  // The absolute value of w is compared because q and -q are the same rotation.
  return glm::length(p) < 1e-7f && std::fabs(std::fabs(q.w) - 1.0f) < 1e-7f;
}

}  // namespace

// The user index tells a record's object from nets and proxies, so the user pointer is cast only
// where buildRecord set it to a Record.
Record* WorldImpl::recordOf(const btCollisionObject* o) {
  if (!o || o->getUserIndex() != kTagRecord) return nullptr;
  return static_cast<Record*>(o->getUserPointer());
}

// The nearest body wins, starting at the collider's own object and going up through its parents.
// Bodies about to be destroyed or belonging to another world are passed over; null means the
// collider stands alone.
RigidBody* WorldImpl::ownerBody(const Collider* c) const {
  for (const GameObject* o = &c->gameObject(); o; o = o->parent())
    for (const auto& comp : o->components())
      if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && !b->destroyPending() && b->physics_ == &owner) return b;
  return nullptr;
}

// Brings the records in line with the current colliders and bodies. It works out which owner
// should have which colliders, destroys the records that no longer match or are marked dirty, then
// builds those that are absent. Matching records are left alone, so their Bullet objects keep
// their velocity and contacts.
void WorldImpl::realize() {
  if (!structureDirty) return;
  structureDirty = false;

  // Who should own which colliders now: (owner, collider) in the colliders' order, then sorted
  // by owner so that an owner's colliders sit together, still in that order.
  wanted.clear();
  for (size_t i = 0; i < colliders.size(); ++i) {
    Collider* c = colliders[i];
    std::vector<ColliderShape>& parts = shapeScratch;
    parts.clear();
    c->shapes(parts);
    if (parts.empty()) continue;
    // A trigger gets a record of its own even below a RigidBody, so it never becomes part of the
    // body's solid shape.
    RigidBody* b = c->isTrigger() ? nullptr : ownerBody(c);
    // The whole collider is left out, including any parts that aren't meshes. The warning comes
    // once, and again only after the collider has been accepted in between.
    if (b && !b->kinematic_ &&
        std::any_of(parts.begin(), parts.end(), [](const ColliderShape& s) { return s.kind == ColliderShape::Kind::Mesh; })) {
      if (refusedMeshWarned.insert(c).second)
        log::warningf("MeshCollider on '{}' refused on the dynamic body of '{}': mesh colliders are static",
                      c->gameObject().name(), b->gameObject().name());
      continue;
    }
    refusedMeshWarned.erase(c);
    // The owner's address is the record's key: the body for its colliders, or the collider itself
    // when it has no body.
    const void* key = b ? static_cast<const void*>(b) : static_cast<const void*>(c);
    wanted.push_back({key, static_cast<uint32_t>(i), c});
  }
  auto byKey = [](const Wanted& x, const Wanted& y) {
    // std::less gives unrelated pointers a total order, which a plain < does not promise. The
    // lookup in find must use the same order.
    return x.key != y.key ? std::less<const void*>()(x.key, y.key) : x.seq < y.seq;
  };
  std::sort(wanted.begin(), wanted.end(), byKey);
  // The owners in the order of their first collider.
  wantedGroups.clear();
  // Cuts the sorted list into half-open ranges, one for each owner: keys A A B give (0,2) and
  // (2,3).
  for (uint32_t i = 0; i < wanted.size();) {
    uint32_t j = i + 1;
    while (j < wanted.size() && wanted[j].key == wanted[i].key) ++j;
    wantedGroups.emplace_back(i, j);
    i = j;
  }
  // Address order can differ from run to run. Ordering by the first collider's place makes
  // records, and so Bullet's objects, get created in a repeatable order.
  std::sort(wantedGroups.begin(), wantedGroups.end(),
            [this](const auto& x, const auto& y) { return wanted[x.first].seq < wanted[y.first].seq; });
  // An owner's colliders, as a range of `wanted` (empty when it has none).
  auto find = [this](const void* key) {
    auto lo = std::lower_bound(wanted.begin(), wanted.end(), key, [](const Wanted& w, const void* k) {
      return std::less<const void*>()(w.key, k);
    });
    auto hi = lo;
    while (hi != wanted.end() && hi->key == key) ++hi;
    return std::make_pair(lo, hi);
  };

  for (RigidBody* b : bodies) {
    const auto [lo, hi] = find(b);
    if (lo != hi) {
      b->warnedNoCollider_ = false;
    } else if (!b->kinematic_ && !b->warnedNoCollider_) {
      b->warnedNoCollider_ = true;
      log::warningf("RigidBody on '{}' refused: it has no enabled collider, so it is not simulated",
                    b->gameObject().name());
    }
  }

  std::vector<Record*>& stale = staleScratch;
  stale.clear();
  for (Record* r : recordList) {
    const auto [lo, hi] = find(r->owner);
    // The order counts as well as the members: the first collider supplies the material, and
    // childCollider follows the list.
    const bool same = static_cast<size_t>(hi - lo) == r->colliders.size() &&
                      std::equal(lo, hi, r->colliders.begin(), [](const Wanted& w, Collider* c) { return w.collider == c; });
    if (!same || isDirty(r->owner)) stale.push_back(r);
  }
  // Done after the scan, because destroyRecord erases from the recordList being walked above.
  for (Record* r : stale) destroyRecord(r);
  dirtyOwners.clear();

  for (const auto& [begin, end] : wantedGroups) {
    const void* key = wanted[begin].key;
    if (records.count(key)) continue;
    std::vector<Collider*>& cols = groupScratch;
    cols.clear();
    for (uint32_t i = begin; i < end; ++i) cols.push_back(wanted[i].collider);
    RigidBody* b = nullptr;
    for (RigidBody* cand : bodies)
      if (cand == key) b = cand;
    buildRecord(key, b, cols);
  }
}

// Turns one owner's colliders into a Bullet object and adds it to the world. An early return
// leaves the node with giveBack, which recycles the record; on success the node moves into records
// and giveBack finds it empty. Colliders and body are pointed at the record only once nothing can
// be refused any more.
void WorldImpl::buildRecord(const void* key, RigidBody* body, const std::vector<Collider*>& cols) {
  // A given-up record (emptied, with its map node) when there is one.
  RecordMap::node_type node;
  if (!spareRecords.empty()) {
    node = std::move(spareRecords.back());
    spareRecords.pop_back();
  } else {
    // A map node can't be made directly, so one is taken out of a temporary map.
    RecordMap fresh;
    node = fresh.extract(fresh.emplace(key, std::make_unique<Record>()).first);
  }
  node.key() = key;
  Record& r = *node.mapped();
  struct GiveBack {  // the record goes back to the spares unless it joins the world
    WorldImpl& w;
    RecordMap::node_type& node;
    ~GiveBack() {
      if (!node) return;
      emptyRecord(*node.mapped());
      w.spareRecords.push_back(std::move(node));
    }
  } giveBack{*this, node};
  r.owner = key;
  r.body = body;
  r.colliders = cols;
  if (body) {
    r.kind = body->kinematic_ ? Record::Kind::Kinematic : Record::Kind::Dynamic;
    r.poseObject = &body->gameObject();
  } else {
    r.kind = cols.front()->isTrigger() ? Record::Kind::Trigger : Record::Kind::Static;
    r.poseObject = &cols.front()->gameObject();
  }
  const Transform& pose = r.poseObject->transform();
  const Vec3 pos = pose.position();
  const Quat rot = pose.rotation();
  r.scale = pose.lossyScale();
  if (!finite(pos) || !finite(rot) || !finite(r.scale)) {
    log::warningf("Physics: '{}' has a non-finite pose; its colliders are left out until it is fixed",
                  r.poseObject->name());
    return;
  }

  // Every primitive in the record's frame.
  static std::vector<Placed> placed;  // realize never runs re-entrantly
  placed.clear();
  std::vector<std::vector<ColliderShape>>& perCollider = perColliderScratch;
  // The outer list gets its size before any Placed points into it, since growing it later could
  // move the primitives.
  if (perCollider.size() < cols.size()) perCollider.resize(cols.size());
  for (size_t i = 0; i < cols.size(); ++i) perCollider[i].clear();
  const Quat invRot = glm::inverse(rot);
  for (size_t i = 0; i < cols.size(); ++i) {
    Collider* c = cols[i];
    cols[i]->shapes(perCollider[i]);
    const Transform& ct = c->gameObject().transform();
    const bool same = &c->gameObject() == r.poseObject;
    const Vec3 cpos = same ? pos : ct.position();
    const Quat crot = same ? rot : ct.rotation();
    const Vec3 cscale = same ? r.scale : ct.lossyScale();
    for (const ColliderShape& s : perCollider[i]) {
      Placed p;
      p.shape = &s;
      p.collider = c;
      // The centre is scaled, turned and moved into the world, then brought into the record's
      // frame. Without rotation, a centre of 1 on an object at x 12 with scale 2 lies at 14, which
      // is 4 from a body at 10.
      const Vec3 world = cpos + crot * (cscale * s.center);
      p.position = invRot * (world - pos);
      p.rotation = glm::normalize(invRot * crot * s.rotation);
      // The object's scale seen along the primitive's own axes (exact without rotation).
      const glm::mat3 m = glm::mat3_cast(s.rotation);
      // The columns of m are the primitive's axes in the object's space. With scale (2,1,1) and a
      // quarter turn about z, its x axis lies along y and gets 1, its y axis gets 2. Lengths lose
      // the sign, which a mesh needs, so meshes take the object's scale as it is.
      p.scale = Vec3(glm::length(m[0] * cscale), glm::length(m[1] * cscale), glm::length(m[2] * cscale));
      if (s.kind == ColliderShape::Kind::Mesh) p.scale = cscale;
      placed.push_back(p);
    }
  }
  if (placed.empty()) return;

  const bool single = placed.size() == 1;
  const bool meshPart = placed.front().shape->kind == ColliderShape::Kind::Mesh;
  // Bullet takes an object's origin as its centre of mass. An off-centre primitive on a body
  // therefore goes into a compound, keeping the origin on the body's pose; without a body,
  // r.offset can carry the shift.
  if (single && (meshPart || !body || isIdentity(placed.front().position, placed.front().rotation))) {
    const Placed& p = placed.front();
    r.shapes.push_back(makePrimitive(p, r.meshes));
    // A mesh is baked into the record's frame; any other primitive sits at an offset in it.
    if (!meshPart) r.offset = toBt(p.position, p.rotation);
    r.root = r.shapes.back().get();
  } else {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(placed.size()));
    for (const Placed& p : placed) {
      auto child = makePrimitive(p, r.meshes);
      if (!child) continue;
      compound->addChildShape(toBt(p.position, p.rotation), child.get());
      // Kept in step with the compound's children: a skipped part adds to neither list, so a child
      // index finds the right collider.
      r.childCollider.push_back(p.collider);
      r.shapes.push_back(std::move(child));
    }
    r.compoundRoot = true;
    r.root = compound.get();
    // A compound doesn't own its children, so r.shapes keeps them alive along with the compound
    // itself.
    r.shapes.push_back(std::move(compound));
  }
  if (!r.root) return;

  btVector3 lo, hi;
  r.root->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * 0.5f;
  // Half the thinnest side of the bounds, at least 1 mm: a box of 0.2 by 0.4 by 1 gives 0.1.
  r.ccdRadius = std::max(1e-3f, std::min({half.x(), half.y(), half.z()}));

  const bool dynamic = r.kind == Record::Kind::Dynamic;
  const float mass = dynamic ? body->mass_ : 0.0f;
  btVector3 inertia(0, 0, 0);
  if (dynamic) r.root->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, r.root, inertia);
  // One Bullet object has one friction, so the first collider's material stands for the whole
  // record.
  const PhysicsMaterial& m = cols.front()->material();
  info.m_friction = m.friction;
  info.m_restitution = 0;  // bounces are ours: see WorldImpl::bounce
  info.m_rollingFriction = m.rollingFriction;
  r.object = std::make_unique<btRigidBody>(info);
  btRigidBody& o = *r.object;
  o.setUserIndex(kTagRecord);
  // The Record is on the heap behind a unique_ptr, so this address stays good when the node moves
  // into the map.
  o.setUserPointer(&r);
  const btTransform world = toBt(pos, rot) * r.offset;
  o.setWorldTransform(world);
  o.setInterpolationWorldTransform(world);
  r.lastPos = pos;
  r.lastRot = rot;

  switch (r.kind) {
    case Record::Kind::Dynamic:
      r.group = group::kDynamic;
      // A pair is only considered when each side's mask holds the other's group, so an entry must
      // appear on both sides. Static objects thus meet dynamic bodies but neither kinematic ones
      // nor triggers.
      r.mask = group::kDynamic | group::kStatic | group::kKinematic | group::kTrigger | group::kQuery;
      break;
    case Record::Kind::Kinematic:
      o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      o.setActivationState(DISABLE_DEACTIVATION);
      r.group = group::kKinematic;
      r.mask = group::kDynamic | group::kTrigger | group::kQuery;
      break;
    case Record::Kind::Static:
      r.group = group::kStatic;
      r.mask = group::kDynamic | group::kQuery;
      break;
    case Record::Kind::Trigger:
      // Overlaps are still detected, but the solver doesn't push anything apart.
      o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      r.group = group::kTrigger;
      r.mask = group::kDynamic | group::kKinematic | group::kQuery;
      break;
  }
  dyn->addRigidBody(&o, r.group, r.mask);

  Record* raw = &r;
  for (Collider* c : cols) c->record_ = raw;
  if (body) body->record_ = raw;
  recordList.push_back(raw);
  records.insert(std::move(node));
  if (body) pushMotion(body);
}

// Takes the object out of the world while its shapes still exist, and clears only those back
// pointers that still lead here. The node must be extracted before emptyRecord, which wipes the
// owner used as its key.
void WorldImpl::destroyRecord(Record* r) {
  if (r->object) dyn->removeRigidBody(r->object.get());
  for (Collider* c : r->colliders)
    if (c->record_ == r) c->record_ = nullptr;
  if (r->body && r->body->record_ == r) r->body->record_ = nullptr;
  std::erase(recordList, r);
  RecordMap::node_type node = records.extract(r->owner);
  emptyRecord(*node.mapped());
  spareRecords.push_back(std::move(node));
}

void WorldImpl::promoteMoving(Record& r) {
  // Bullet keeps kinematic speeds only for objects that joined the world as non-static.
  btRigidBody& o = *r.object;
  dyn->removeRigidBody(&o);
  o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  o.setActivationState(DISABLE_DEACTIVATION);
  dyn->addRigidBody(&o, r.group, r.mask);
  // Stops readPoses from repeating the switch each time this record moves.
  r.moving = true;
}

// Finds the objects the scene has moved since lastPos and lastRot were stored. Dynamic bodies are
// put there at once, while the others get a from and a to pose that placeInterpolated moves them
// between.
void WorldImpl::readPoses() {
  for (Record* r : recordList) {
    const Transform& t = r->poseObject->transform();
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    r->interpolate = false;
    if (pos == r->lastPos && rot == r->lastRot) continue;
    if (!finite(pos) || !finite(rot)) {
      if (!r->badPoseWarned)
        log::warningf("Physics: '{}' was moved to a non-finite pose; the move is ignored", r->poseObject->name());
      r->badPoseWarned = true;
      // The last pose is left as it was, so a later finite pose is still compared with the last
      // good one.
      continue;
    }
    r->badPoseWarned = false;
    // Scale is built into the shapes, so a change needs a new record. Marking the owner dirty
    // makes realize replace it even though its colliders are the same.
    if (t.lossyScale() != r->scale) {
      structureDirty = true;
      markDirty(r->owner);
      continue;
    }
    btRigidBody& o = *r->object;
    if (r->kind == Record::Kind::Dynamic) {
      // The game placed the body: it jumps there and keeps its velocity.
      const btTransform world = toBt(pos, rot) * r->offset;
      o.setWorldTransform(world);
      o.setInterpolationWorldTransform(world);
      // A sleeping body would otherwise stay hanging where it was put; the bounds are refreshed
      // next so that queries find it there.
      o.activate(true);
      dyn->updateSingleAabb(&o);
      r->lastPos = pos;
      r->lastRot = rot;
      continue;
    }
    if ((r->kind == Record::Kind::Static || r->kind == Record::Kind::Trigger) && !r->moving) promoteMoving(*r);
    r->interpolate = true;
    r->fromPos = r->lastPos;
    r->fromRot = r->lastRot;
    r->toPos = pos;
    r->toRot = rot;
    r->lastPos = pos;
    r->lastRot = rot;
  }
}

// Places each moved object a fraction t along its way, 0 being the start and 1 the end: from x 0
// to 4, a t of 0.25 gives 1.
void WorldImpl::placeInterpolated(float t) {
  for (Record* r : recordList) {
    if (!r->interpolate) continue;
    const Vec3 p = r->fromPos + (r->toPos - r->fromPos) * t;
    const Quat q = glm::slerp(r->fromRot, r->toRot, t);
    r->object->setWorldTransform(toBt(p, q) * r->offset);
  }
}

void WorldImpl::writeBack() {
  for (Record* r : recordList) {
    if (r->kind != Record::Kind::Dynamic) continue;
    btRigidBody& o = *r->object;
    // A sleeping body hasn't moved, so its transform and speeds are already up to date.
    if (!o.isActive()) continue;
    if (!finite(o.getWorldTransform().getOrigin()) || !finite(o.getLinearVelocity()) ||
        !finite(o.getAngularVelocity())) {
      log::errorf("Physics: body '{}' left the finite range; it is put back where it was, at rest",
                  r->poseObject->name());
      // Both velocities are cleared too, or a bad value would spoil the pose again in the next
      // step. The code below then writes the restored pose to the scene.
      o.setWorldTransform(r->preStep);
      o.setInterpolationWorldTransform(r->preStep);
      o.setLinearVelocity(btVector3(0, 0, 0));
      o.setAngularVelocity(btVector3(0, 0, 0));
    }
    const btTransform& w = o.getWorldTransform();
    Transform& t = r->poseObject->transform();
    // No offset has to be undone: buildRecord gives a dynamic record a shift only inside a
    // compound, so the object's pose is the body's pose.
    t.setPosition(toVec(w.getOrigin()));
    t.setRotation(toQuat(w.getRotation()));
    // Read back from the transform instead of copied from Bullet, so any rounding in it is
    // included. readPoses compares exactly and would otherwise take our own write for a move by
    // the game.
    r->lastPos = t.position();
    r->lastRot = t.rotation();
    r->body->velocity_ = toVec(o.getLinearVelocity());
    r->body->angularVelocity_ = toVec(o.getAngularVelocity());
  }
}

}  // namespace engine::detail
