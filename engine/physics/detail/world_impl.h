// Inside the physics world: the Bullet objects, the records that tie colliders and bodies to
// them, the touching pairs and the nets. Only the physics sources include this header.
#pragma once

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/net_cloth.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigid_body.h"

#include <btBulletDynamicsCommon.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {
class PhysicsWorld;
}

namespace engine::detail {

// Broadphase groups: who may meet whom. Queries carry their own bit so rays never see the
// net or the net's ball followers.
namespace group {
constexpr int kDynamic = 1 << 0;
constexpr int kStatic = 1 << 1;
constexpr int kKinematic = 1 << 2;
constexpr int kTrigger = 1 << 4;
constexpr int kQuery = 1 << 5;
constexpr int kNetProxy = 1 << 6;
constexpr int kNet = 1 << 7;
}  // namespace group

// What a Bullet object's user index says it is.
enum ObjectTag : int { kTagNone = 0, kTagRecord = 1, kTagProxy = 2, kTagNet = 3 };

struct PairKey {
  uint64_t a = 0, b = 0;  // a < b
  PairKey(uint64_t x, uint64_t y) : a(x < y ? x : y), b(x < y ? y : x) {}
  bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};
struct PairKeyHash {
  size_t operator()(const PairKey& k) const { return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
};

// Vertex and index copies a triangle mesh shape points into.
struct MeshBuffers {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

// One Bullet collision object and the colliders it stands for: a rigid body with its solid
// colliders, or one static collider, or one trigger.
struct Record {
  enum class Kind { Static, Trigger, Dynamic, Kinematic };
  Kind kind = Kind::Static;
  const void* owner = nullptr;  // the RigidBody, or the collider of a standalone record
  RigidBody* body = nullptr;
  GameObject* poseObject = nullptr;
  std::vector<Collider*> colliders;
  std::vector<Collider*> childCollider;  // root compound child -> collider
  bool compoundRoot = false;
  btTransform offset = btTransform::getIdentity();  // shape inside the object's pose
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<MeshBuffers>> meshes;
  btCollisionShape* root = nullptr;
  std::unique_ptr<btRigidBody> object;
  int group = 0;
  int mask = 0;
  Vec3 scale{1, 1, 1};
  Vec3 lastPos{0, 0, 0};
  Quat lastRot{1, 0, 0, 0};
  bool moving = false;  // a static one the game moves: carried as kinematic so contacts feel its speed
  bool interpolate = false;
  Vec3 fromPos{0, 0, 0}, toPos{0, 0, 0};
  Quat fromRot{1, 0, 0, 0}, toRot{1, 0, 0, 0};
  btTransform preStep = btTransform::getIdentity();
  btVector3 preVel{0, 0, 0};
  float ccdRadius = 0;  // smallest half-size: the swept tests' scale
  bool badPoseWarned = false;

  bool isTrigger() const { return kind == Kind::Trigger; }
  Collider* colliderAt(int childIndex) const {
    if (compoundRoot && childIndex >= 0 && childIndex < static_cast<int>(childCollider.size()))
      return childCollider[childIndex];
    return colliders.empty() ? nullptr : colliders.front();
  }
  btVector3 velocity() const {
    return object && kind != Kind::Static && kind != Kind::Trigger ? object->getLinearVelocity()
                                                                    : btVector3(0, 0, 0);
  }
};

// Frees a record's Bullet objects and leaves it as a new one, its lists keeping their room.
void emptyRecord(Record& r);

// A touching pair of colliders.
struct PairState {
  Ref<Collider> a, b;
  bool trigger = false;
  uint64_t seenScan = 0;
  uint64_t sweptScan = 0;
  int missed = 0;  // scans in a row without a touch
};

// A contact or trigger report waiting to be delivered.
struct Event {
  enum class Type { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
  Type type;
  Ref<Collider> a, b;
  Vec3 point{0, 0, 0};
  Vec3 normalOnA{0, 0, 0};  // from b towards a
  Vec3 velA{0, 0, 0}, velB{0, 0, 0};
  float order = 0;  // fraction of the substep at which it happened
  int seq = 0;
};

// A kinematic sphere that shadows a ball for the nets (which never push back).
struct Proxy {
  Ref<Collider> collider;
  btSphereShape* shape = nullptr;  // shared by every shadow of that size
  std::unique_ptr<btRigidBody> object;
  float radius = 0;
  uint64_t usedScan = 0;
  bool inWorld = false;  // out of it while its ball is away from every net; the shape (and the
                         // net's distance cache for it) is kept for the next visit
};

struct NetSim {
  NetCloth* net = nullptr;
  std::unique_ptr<btSoftBody> body;
  std::vector<int> pinned;         // node indices on the rim
  std::vector<btVector3> pinnedLocal;  // their places in the net object's frame, scaled
  Vec3 fromPos{0, 0, 0}, toPos{0, 0, 0};
  Quat fromRot{1, 0, 0, 0}, toRot{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
  // A net hanging still with no ball near sleeps: it keeps its nodes and is not stepped until
  // a ball comes within reach or its rim moves.
  bool asleep = false;
  bool rimMoved = false;
  int stillSteps = 0;
};

class Dispatcher;
class DynamicsWorld;

struct WorldImpl {
  WorldImpl(World& w, PhysicsWorld& owner);
  ~WorldImpl();

  // Component hooks.
  void addCollider(Collider* c);
  void removeCollider(Collider* c);
  void colliderChanged(Collider* c);
  void materialChanged(Collider* c);
  void forgetCollider(Collider* c);
  void addBody(RigidBody* b);
  void removeBody(RigidBody* b);
  void bodyChanged(RigidBody* b);
  void pushMotion(RigidBody* b);
  void addNet(NetCloth* n);
  void removeNet(NetCloth* n);
  void netChanged(NetCloth* n);

  // Stepping.
  void simulate(float step);
  void realize();
  void setGravity(const Vec3& g);

  // Queries.
  std::vector<RaycastHit> raycast(const Vec3& origin, const Vec3& dir, float maxDistance, const QueryOptions& opt,
                                  bool all);
  bool pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
  bool ignored(const Collider* a, const Collider* b) const;
  void setIgnored(Collider& a, Collider& b, bool ignore);

  // Records (world_records.cpp).
  RigidBody* ownerBody(const Collider* c) const;
  void buildRecord(const void* owner, RigidBody* body, const std::vector<Collider*>& cols);
  void destroyRecord(Record* r);
  void addPair(const PairKey& key, const PairState& st);
  void markDirty(const void* owner);
  bool isDirty(const void* owner) const;
  void readPoses();
  void placeInterpolated(float t);
  void writeBack();
  void promoteMoving(Record& r);
  static Record* recordOf(const btCollisionObject* o);

  // Contacts (world_contacts.cpp).
  void scanContacts();
  void scanSolids();
  void bounce(Record& r0, Record& r1, const Collider& c0, const Collider& c1, const btVector3& normalOnA);
  void scanTriggers();
  void sweepTriggers(Record& r);
  void dispatchEvents();
  void reserveContactScratch();
  void dropPairsOf(const Collider* c);
  bool pairCollidable(const PairState& p) const;

  // Nets (world_nets.cpp).
  void buildNet(NetCloth* n);
  void destroyNet(NetSim* s);
  void readNetPoses();
  void wakeOrSleepNets(float step);
  void sleepNet(NetSim& s);
  void wakeNet(NetSim& s);
  bool ballNearNet(const NetSim& s, float margin, float step) const;
  void placeNets(float t, float h);
  void updateProxies(float h);
  void dropProxy(std::unique_ptr<Proxy>& p);
  void writeNets();

  World& world;
  PhysicsWorld& owner;
  std::unique_ptr<btSoftBodyRigidBodyCollisionConfiguration> config;
  std::unique_ptr<Dispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<DynamicsWorld> dyn;
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  int substeps = 2;
  uint64_t steps = 0;

  std::vector<Collider*> colliders;
  std::vector<RigidBody*> bodies;
  std::vector<NetCloth*> nets;
  bool structureDirty = false;
  std::vector<const void*> dirtyOwners;  // owners whose records are rebuilt at the next realize
  using RecordMap = std::unordered_map<const void*, std::unique_ptr<Record>>;
  RecordMap records;
  std::vector<Record*> recordList;
  // Records given up, emptied, kept with their map nodes for the next ones: a ball that joins
  // the physics on its flick takes one instead of allocating.
  std::vector<RecordMap::node_type> spareRecords;
  static constexpr int kSpareRecords = 64;  // made with the world
  using IgnoreSet = std::unordered_set<PairKey, PairKeyHash>;
  IgnoreSet ignores;
  std::vector<IgnoreSet::node_type> spareIgnores;
  std::unordered_set<const void*> refusedMeshWarned;

  // The pair map's memory (buckets and nodes) comes from room made with the world: the first
  // time play reaches a new number of touching pairs, the map grows its buckets as it always
  // has (the same sizes at the same moments, so the same order of pairs) without a heap
  // allocation. Past the room it falls back to the heap.
  static constexpr size_t kPairRoom = 64 * 1024;
  std::unique_ptr<std::byte[]> pairRoom = std::make_unique<std::byte[]>(kPairRoom);
  std::pmr::monotonic_buffer_resource pairArena{pairRoom.get(), kPairRoom};
  std::pmr::unsynchronized_pool_resource pairPool{&pairArena};
  using PairMap = std::pmr::unordered_map<PairKey, PairState, PairKeyHash>;
  PairMap pairs{&pairPool};
  std::vector<PairMap::node_type> sparePairs;  // nodes of ended pairs, for the next new ones

  // realize's working lists, kept so that rebuilding a record allocates only what Bullet needs.
  struct Wanted {
    const void* key;  // the owning body, or the standalone collider
    uint32_t seq;     // the collider's place in `colliders`
    Collider* collider;
  };
  std::vector<Wanted> wanted;                        // sorted by key, then seq
  std::vector<std::pair<uint32_t, uint32_t>> wantedGroups;  // [begin, end) in `wanted`, by first seq
  std::vector<ColliderShape> shapeScratch;
  std::vector<std::vector<ColliderShape>> perColliderScratch;
  std::vector<Record*> staleScratch;
  std::vector<Collider*> groupScratch;
  std::vector<Event> events;
  std::vector<Event> eventBatch;  // the events being delivered (see dispatchEvents)
  uint64_t scanId = 0;
  int eventSeq = 0;

  std::vector<std::unique_ptr<NetSim>> netSims;
  // A net's simulation given up (its body freed), kept with its lists' room for the next one
  // built: a basket moved to the next level has its net rebuilt there without allocating.
  std::unique_ptr<NetSim> spareNet;
  std::vector<Vec3> netLocal;          // buildNet's working lists
  std::vector<btVector3> netPoints;
  std::vector<btScalar> netMasses;
  std::vector<NetCloth*> netsJumped;   // readNetPoses'

  std::unordered_map<uint64_t, std::unique_ptr<Proxy>> proxies;
  // Sphere shapes for the shadows, by radius: the net's distance cache is kept per shape, so a
  // new ball of the same size finds it warm.
  std::vector<std::unique_ptr<btSphereShape>> proxyShapes;
  btSphereShape* proxyShape(float radius);

  // The distance field's collection, skipped while it could remove nothing (see world_impl.cpp).
  void collectSdfGarbage();
  bool sdfWalked = false;
  int sdfStamp = 0, sdfOldest = 0;
};

}  // namespace engine::detail
