/*
 * Keeps a second World in step with a game's physics. copyFrom groups the enabled bodies,
 * colliders and nets by object, and entryFor reuses an object's copy or builds it again when its
 * parts or collider shapes changed. Entries not stamped with the current epoch_ are dropped, then
 * parents, poses, body and net settings and ignored pairs are brought across in that order, since
 * each stage reads what the one before it set. The state shared by these steps is entries_, keyed
 * by the source object's address. Most setters run only where a value differs, so a game at rest
 * leaves its copy nearly untouched.
 */
#include "bare_physics.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/compound_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/net_cloth.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigid_body.h"

#include <algorithm>

namespace hvbench {
namespace {

using engine::Collider;
using engine::ColliderShape;
using engine::Component;
using engine::GameObject;
using engine::NetCloth;
using engine::RigidBody;
using engine::Vec3;

// Floats are compared exactly on purpose: the remembered shape is a stored answer of the same
// collider, so an unmoved collider gives equal values and the smallest change counts as a reshape.
bool sameShape(const ColliderShape& a, const ColliderShape& b) {
  return a.kind == b.kind && a.center == b.center && a.rotation == b.rotation && a.radius == b.radius &&
         a.height == b.height && a.size == b.size && a.axis == b.axis && a.mesh == b.mesh;
}

bool sameMaterial(const engine::PhysicsMaterial& a, const engine::PhysicsMaterial& b) {
  return a.friction == b.friction && a.bounciness == b.bounciness && a.rollingFriction == b.rollingFriction;
}

// Every field of the net's shape takes part, so copyFrom calls setShape on a copied net only when
// one of them really changed.
bool sameNetShape(const NetCloth::Shape& a, const NetCloth::Shape& b) {
  return a.topRadius == b.topRadius && a.bottomRadius == b.bottomRadius && a.length == b.length &&
         a.rings == b.rings && a.segments == b.segments && a.mass == b.mass && a.stiffness == b.stiffness &&
         a.damping == b.damping;
}

// A collider of the same kind and size on `to`.
Collider* copyCollider(const Collider& from, GameObject& to) {
  // Stays null when no branch below matches, which includes a MeshCollider that has no mesh yet;
  // both cases are then built as a compound.
  Collider* made = nullptr;
  if (auto* s = dynamic_cast<const engine::SphereCollider*>(&from)) {
    auto* c = to.addComponent<engine::SphereCollider>();
    c->setRadius(s->radius());
    made = c;
  } else if (auto* b = dynamic_cast<const engine::BoxCollider*>(&from)) {
    auto* c = to.addComponent<engine::BoxCollider>();
    c->setSize(b->size());
    made = c;
  } else if (auto* p = dynamic_cast<const engine::CapsuleCollider*>(&from)) {
    auto* c = to.addComponent<engine::CapsuleCollider>();
    c->setRadius(p->radius());
    c->setHeight(p->height());
    c->setDirection(p->direction());
    made = c;
  } else if (auto* y = dynamic_cast<const engine::CylinderCollider*>(&from)) {
    auto* c = to.addComponent<engine::CylinderCollider>();
    c->setRadius(y->radius());
    c->setHeight(y->height());
    c->setDirection(y->direction());
    made = c;
  } else if (auto* m = dynamic_cast<const engine::MeshCollider*>(&from); m && m->mesh()) {
    auto* c = to.addComponent<engine::MeshCollider>();
    c->setMesh(*m->mesh());
    made = c;
  }
  if (made) {
    made->setCenter(from.center());
  } else {
    // Any other kind: the same primitives, centre already applied.
    auto* c = to.addComponent<engine::CompoundCollider>();
    std::vector<ColliderShape> parts;
    from.shapes(parts);
    for (const ColliderShape& s : parts) {
      switch (s.kind) {
        case ColliderShape::Kind::Sphere: c->addSphere(s.center, s.radius); break;
        case ColliderShape::Kind::Box: c->addBox(s.center, s.rotation, s.size); break;
        case ColliderShape::Kind::Capsule: c->addCapsule(s.center, s.rotation, s.radius, s.height, s.axis); break;
        case ColliderShape::Kind::Cylinder: c->addCylinder(s.center, s.rotation, s.radius, s.height, s.axis); break;
        case ColliderShape::Kind::Mesh: break;
      }
    }
    made = c;
  }
  // Both paths above have set made by now, so trigger flag and material are carried over for every
  // kind of collider, compounds included.
  made->setTrigger(from.isTrigger());
  made->setMaterial(from.material());
  return made;
}

// Used both on a body just created and on each later copyFrom, so every setter is guarded by a
// comparison and an unchanged body receives no writes.
void copyBodySettings(const RigidBody& from, RigidBody& to) {
  if (to.mass() != from.mass()) to.setMass(from.mass());
  if (to.useGravity() != from.useGravity()) to.setUseGravity(from.useGravity());
  if (to.drag() != from.drag()) to.setDrag(from.drag());
  if (to.angularDrag() != from.angularDrag()) to.setAngularDrag(from.angularDrag());
  if (to.continuousCollision() != from.continuousCollision()) to.setContinuousCollision(from.continuousCollision());
  if (to.isKinematic() != from.isKinematic()) to.setKinematic(from.isKinematic());
}

// The nearest enabled body on the object or above it, if the collider moves with one.
const GameObject* bodyCarrier(const Collider& c) {
  // A trigger is treated as standing on its own, so it never causes its object's copy to be hung
  // under a body's copy.
  if (c.isTrigger()) return nullptr;
  // The walk starts at the collider's own object, so the answer may be that object itself;
  // copyFrom turns that case into no parent. Kinematic bodies count as carriers too.
  for (const GameObject* o = &c.gameObject(); o; o = o->parent())
    for (RigidBody* b : o->getComponents<RigidBody>())
      if (b->isActiveAndEnabled()) return o;
  return nullptr;
}

}  // namespace

// The physics world is built on *world_, so world_ must stay declared before physics_ in the
// class: members are initialised in declaration order, not in the order written here.
BarePhysics::BarePhysics()
    : world_(std::make_unique<engine::World>()), physics_(std::make_unique<engine::PhysicsWorld>(*world_)) {}

// The physics world refers to the World it was built on, so it has to go first.
BarePhysics::~BarePhysics() {
  physics_.reset();
  world_.reset();
}

// Expects parts to hold only enabled bodies, colliders and nets of source, in that order. The
// returned pointer stays good while other entries are added, because an unordered_map does not
// move its elements, but not after drop erases this one.
BarePhysics::Entry* BarePhysics::entryFor(GameObject& source, const std::vector<Component*>& parts) {
  auto it = entries_.find(&source);
  if (it != entries_.end()) {
    Entry& e = it->second;
    // The map key is a bare address, which a new object can take over once the old one is gone, so
    // the stored reference must also still lead to this very object.
    bool same = e.source.get() == &source && e.sourceParts.size() == parts.size();
    for (size_t i = 0; same && i < parts.size(); ++i) same = e.sourceParts[i].get() == parts[i];
    // A collider reshaped or switched to a trigger: build it again.
    for (size_t i = 0; same && i < parts.size(); ++i)
      if (auto* from = dynamic_cast<Collider*>(parts[i])) {
        // looks has one element per part, bodies and nets included, so the same index i serves
        // parts, sourceParts and looks.
        const Entry::ColliderLook& look = e.looks[i];
        same = from->isTrigger() == look.trigger && sameMaterial(from->material(), look.material);
        if (same) {
          shapes_.clear();
          from->shapes(shapes_);
          // The sizes are compared first because std::equal is given no end for the second range
          // and would read past a shorter list.
          same = shapes_.size() == look.shapes.size() &&
                 std::equal(shapes_.begin(), shapes_.end(), look.shapes.begin(), sameShape);
        }
      }
    if (same) return &e;
    // This erases the entry, so neither it nor e above may be used from here on; the code below
    // starts with a fresh one.
    drop(&source);
  }
  Entry& e = entries_[&source];
  e.source = &source;
  e.copy = world_->createObject(source.name());
  e.copy->layer = source.layer;
  // Bodies first, so their colliders join them from the start; nets last, so they find the balls.
  // That is also the order copyFrom lists the parts in, so the lists compare index by index.
  for (int pass = 0; pass < 3; ++pass)
    for (Component* part : parts) {
      Component* made = nullptr;
      if (auto* b = dynamic_cast<RigidBody*>(part); b && pass == 0) {
        auto* to = e.copy->addComponent<RigidBody>();
        copyBodySettings(*b, *to);
        to->setVelocity(b->velocity());
        to->setAngularVelocity(b->angularVelocity());
        made = to;
      } else if (auto* c = dynamic_cast<Collider*>(part); c && pass == 1) {
        made = copyCollider(*c, *e.copy);
      } else if (auto* n = dynamic_cast<NetCloth*>(part); n && pass == 2) {
        auto* to = e.copy->addComponent<NetCloth>();
        to->setShape(n->shape());
        to->setFollowDynamicSpheres(n->followsDynamicSpheres());
        made = to;
      }
      // The three lists grow together here and only here, which keeps their indexes in step. An
      // object with a body and two colliders gives body, first collider, second collider in both
      // part lists, and looks[0] with no shapes.
      if (made) {
        e.sourceParts.emplace_back(part);
        e.copyParts.push_back(made);
        Entry::ColliderLook& look = e.looks.emplace_back();
        if (auto* c = dynamic_cast<Collider*>(part)) {
          c->shapes(look.shapes);
          look.trigger = c->isTrigger();
          look.material = c->material();
        }
      }
    }
  return &e;
}

// The key serves only for lookup and is never dereferenced, so it may belong to a source object
// that no longer exists.
void BarePhysics::drop(const GameObject* key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  GameObject* copy = it->second.copy;
  // Copies hanging under this one stay: they are placed again on their own.
  for (auto& [k, other] : entries_)
    if (other.copy && other.copy->parent() == copy) {
      // Both the real parent and parentSource are cleared: place() chooses its branch by
      // parentSource, and copyFrom compares it to decide whether the copy has to be hung again.
      other.copy->setParent(nullptr, true);
      other.parentSource = nullptr;
    }
  // The destroyed copy is only let go by the step at the end of copyFrom, so it is switched off
  // now to keep it out of the physics until then.
  copy->setActive(false);
  world_->destroy(copy);
  entries_.erase(it);
  dropped_ = true;
}

void BarePhysics::place(Entry& e) {
  const GameObject& src = *e.source.get();
  const engine::Transform& from = src.transform();
  engine::Transform& to = e.copy->transform();
  const Vec3 pos = from.position();
  const engine::Quat rot = from.rotation();
  const Vec3 scale = from.lossyScale();
  // A copy without a parent has local values equal to its world values, so the source's world pose
  // is written straight into the local one, however deep the source sits in the game's own
  // hierarchy.
  if (!e.parentSource) {
    // Untouched when the game did not move it, so still colliders stay static in the copy too.
    if (to.localPosition() != pos) to.setLocalPosition(pos);
    if (to.localRotation() != rot) to.setLocalRotation(rot);
    if (to.localScale() != scale) to.setLocalScale(scale);
    return;
  }
  const Vec3 parentScale = e.parentSource->transform().lossyScale();
  // Turns a world scale into one relative to the parent, axis by axis: 2 under a parent of 4 gives
  // 0.5. With a parent scale of 0 the world value is kept, which avoids dividing by zero.
  auto ratio = [](float a, float b) { return b != 0 ? a / b : a; };
  const Vec3 local(ratio(scale.x, parentScale.x), ratio(scale.y, parentScale.y), ratio(scale.z, parentScale.z));
  if (to.localScale() != local) to.setLocalScale(local);
  if (to.position() != pos) to.setPosition(pos);
  if (to.rotation() != rot) to.setRotation(rot);
}

void BarePhysics::copyIgnoredPairs(engine::PhysicsWorld& gamePhysics) {
  struct Pair {
    Collider* from;
    Collider* to;
    bool moving;
  };
  std::vector<Pair> all;
  for (auto& [key, e] : entries_) {
    bool moving = false;
    for (Component* c : e.copyParts)
      if (auto* b = dynamic_cast<RigidBody*>(c)) moving = !b->isKinematic();
    for (size_t i = 0; i < e.copyParts.size(); ++i)
      if (auto* to = dynamic_cast<Collider*>(e.copyParts[i]))
        if (auto* from = dynamic_cast<Collider*>(e.sourceParts[i].get())) all.push_back({from, to, moving});
  }
  // The game only tells balls to pass through things; pairs of still things never meet anyway.
  for (const Pair& a : all) {
    // It is enough for the first of the pair to move, as the second may be anything. With 2 moving
    // and 10 still colliders this asks about 2 x 11 = 22 pairs; two moving colliders meet twice,
    // once each way round.
    if (!a.moving) continue;
    for (const Pair& b : all) {
      if (&a == &b) continue;
      const bool want = gamePhysics.isIgnoringCollision(*a.from, *b.from);
      if (physics_->isIgnoringCollision(*a.to, *b.to) != want) physics_->ignoreCollision(*a.to, *b.to, want);
    }
  }
}

void BarePhysics::copyFrom(engine::World& game, engine::PhysicsWorld& gamePhysics) {
  // Raised before anything is stamped, so the first epoch is 1 and an entry's initial seen of 0
  // never passes for current.
  ++epoch_;
  if (physics_->substeps() != gamePhysics.substeps()) physics_->setSubsteps(gamePhysics.substeps());
  if (physics_->gravity() != gamePhysics.gravity()) physics_->setGravity(gamePhysics.gravity());

  // Every enabled physics part of the game, by object, in creation order.
  std::vector<GameObject*> order;
  // The map has no useful iteration order, so order remembers when each object was first met and
  // the copies are created in that sequence.
  std::unordered_map<GameObject*, std::vector<Component*>> parts;
  auto add = [&](Component* c) {
    // Leaving disabled parts out makes switching one off look like a changed part list: the copy
    // is rebuilt without it, or dropped when nothing enabled remains.
    if (!c->isActiveAndEnabled()) return;
    auto& list = parts[&c->gameObject()];
    if (list.empty()) order.push_back(&c->gameObject());
    list.push_back(c);
  };
  for (RigidBody* b : game.findObjectsOfType<RigidBody>()) add(b);
  for (Collider* c : game.findObjectsOfType<Collider>()) add(c);
  for (NetCloth* n : game.findObjectsOfType<NetCloth>()) add(n);

  for (GameObject* o : order) entryFor(*o, parts[o])->seen = epoch_;
  // Keys are gathered first because drop erases from entries_, which must not happen inside a loop
  // over it.
  std::vector<const GameObject*> gone;
  for (auto& [key, e] : entries_)
    if (e.seen != epoch_ || !e.source) gone.push_back(key);
  for (const GameObject* key : gone) drop(key);

  // Who hangs under whom, then poses: those on their own first, so the others find their parents placed.
  for (auto& [key, e] : entries_) {
    const GameObject* carrier = nullptr;
    for (size_t i = 0; i < e.sourceParts.size() && !carrier; ++i)
      if (auto* c = dynamic_cast<Collider*>(e.sourceParts[i].get())) carrier = bodyCarrier(*c);
    // A null, the object itself, or an object without an entry all mean that the copy stands on
    // its own.
    if (carrier == e.source.get() || !entries_.count(carrier)) carrier = nullptr;
    if (carrier != e.parentSource) {
      e.copy->setParent(carrier ? entries_.at(carrier).copy : nullptr, false);
      e.parentSource = carrier;
    }
  }
  // Two passes are enough because the hierarchy of copies is one level deep: a carrier has an
  // enabled body itself, so its own solid colliders name it as their carrier and it is never hung
  // under another.
  for (int pass = 0; pass < 2; ++pass)
    for (auto& [key, e] : entries_)
      if ((e.parentSource != nullptr) == (pass == 1)) place(e);

  // Bodies' settings and motion, nets' settings.
  for (auto& [key, e] : entries_)
    for (size_t i = 0; i < e.sourceParts.size(); ++i) {
      Component* part = e.sourceParts[i].get();
      if (auto* b = dynamic_cast<RigidBody*>(part)) {
        // The cast needs no check, since entryFor stores a copy of the same type at the same index
        // for bodies and nets.
        auto* to = static_cast<RigidBody*>(e.copyParts[i]);
        copyBodySettings(*b, *to);
        if (!b->isKinematic()) {
          if (to->velocity() != b->velocity()) to->setVelocity(b->velocity());
          if (to->angularVelocity() != b->angularVelocity()) to->setAngularVelocity(b->angularVelocity());
        }
      } else if (auto* n = dynamic_cast<NetCloth*>(part)) {
        auto* to = static_cast<NetCloth*>(e.copyParts[i]);
        if (!sameNetShape(to->shape(), n->shape())) to->setShape(n->shape());
        if (to->followsDynamicSpheres() != n->followsDynamicSpheres())
          to->setFollowDynamicSpheres(n->followsDynamicSpheres());
      }
    }
  // Comes after the settings above because it reads from the copied bodies whether they are
  // kinematic.
  copyIgnoredPairs(gamePhysics);

  if (dropped_) {
    dropped_ = false;
    world_->step(0.0f);  // lets the copies destroyed above go
  }
}

}  // namespace hvbench
