// Inside BulletWorld: the records that tie components to Bullet objects. Only src/physics sees
// this header.
#pragma once

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "physics/bullet_world.h"
#include "physics/raycast_car.h"
#include "physics/static_mesh.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace sw {

// Kept in btCollisionObject::getUserIndex(); getUserIndex2() holds the collider or body id,
// getUserIndex3() the id of the body an attached trigger moves with.
enum ObjectFlag : int {
    kTrigger = 1,
    kDynamic = 2,
    kKinematic = 4,
    kBodyObject = 8,
    kAttached = 16,
};

inline btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

struct ColliderRec {
    std::uint32_t id = 0;
    Collider* c = nullptr;
    std::uint32_t gen = 1;
    bool used = false;
    bool pending = false;
    bool built = false;
    bool trigger = false;
    std::uint32_t body = 0;  // the body it is a compound child of, or that it follows
    int child = -1;          // index in the body's compound
    std::uint32_t follow = 0;                 // an own object's entry in Impl::follows
    std::shared_ptr<btCollisionShape> shape;  // a static mesh's is shared (see `mesh`)
    // A static mesh, with its angles between neighbouring triangles: a contact on an edge
    // inside a smooth surface then pushes along the surface's normal, not back against the
    // travel. Colliders of the same triangles share one.
    std::shared_ptr<StaticMesh> mesh;
    std::unique_ptr<btCompoundShape> wrapper;  // own object with a centre offset
    std::unique_ptr<btCollisionObject> object;  // own object: static collider or trigger
    glm::vec3 scale{1};
    // A trigger centred on its origin that only turns sits in the broadphase as the cube about
    // its bounding sphere (`roundBox`), and its turn reaches Bullet only once a pair needs it
    // (`turnPending`). `placedAt` is its world origin when last placed.
    btScalar sphereRadius = -1;  // -1: not centred on its origin, never round
    glm::vec3 placedAt{0};
    bool roundBox = false;
    bool turnPending = false;
};

// The own-object colliders (statics, and triggers a body carries) on one transform. The
// transform names its entry when it changes, and the entry waits on Impl::moved, once, for the
// next step; a collider that goes leaves its entry, and the last one out takes the entry off the
// transform and off the list.
struct Follow {
    Transform* transform = nullptr;
    std::vector<std::uint32_t> colliders;
    bool queued = false;
};

// A kinematic body's pose as the sync last placed it; Bullet reads it at every step. Bullet's
// default motion state would put a centre-of-mass offset (never one here) on every read and
// write, and a moving platform is written every step.
struct KinematicPose final : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = pose; }
    void setWorldTransform(const btTransform& in) override { pose = in; }
};

struct BodyRec {
    std::uint32_t id = 0;
    RigidBody* rb = nullptr;
    std::uint32_t gen = 1;
    bool used = false;
    bool pending = false;
    bool built = false;
    bool dirty = false;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<KinematicPose> motion;
    std::unique_ptr<btRigidBody> body;
    std::vector<std::uint32_t> children;
    std::vector<std::uint32_t> triggers;
    std::unique_ptr<RaycastCar> car;
    // What the Bullet body was set up with, and what was last written back.
    float mass = 1;
    bool kinematic = false;
    bool gravity = true;
    bool canSleep = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    glm::vec3 com{0};
    glm::vec3 scale{1};
    std::uint64_t version = 0;
    // The transform's lossy scale at `version`; writing the pose back leaves it as it was.
    glm::vec3 worldScale{1};
    glm::vec3 velOut{0}, angOut{0};
};

// Pairs of collider ids, lower id first, with the generations they had when seen.
struct PairKey {
    std::uint32_t a = 0, b = 0, ga = 0, gb = 0;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};

// Pairs worth testing: triggers against anything with a body, solids when one side is dynamic;
// never two parts of the same body.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Trigger pairs are always tested (a sleeping body inside a finish volume stays inside), and
// the triggers among the pairs take the turns held back for them before the narrowphase.
// It keeps apart the manifolds the game may hear (see bullet_events.cpp), so that a step's
// contacts are gathered from those alone, not from every resting crate's.
class Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, BulletWorld::Impl& world)
        : btCollisionDispatcher(config), world_(world) {
        heard_.reserve(256);  // a new pair of a steady step takes no memory
    }
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;
    btPersistentManifold* getNewManifold(const btCollisionObject* a,
                                         const btCollisionObject* b) override;
    void releaseManifold(btPersistentManifold* manifold) override;

    const std::vector<btPersistentManifold*>& heardManifolds() const { return heard_; }
    // Sorts every manifold again: listeners came since they were sorted as they were made.
    void relearnHeard();

private:
    BulletWorld::Impl& world_;
    // Here rather than in the world: Bullet releases manifolds while the world is torn down.
    std::vector<btPersistentManifold*> heard_;
};

struct BulletWorld::Impl final : TransformWatcher {
    explicit Impl(Engine& e);
    ~Impl();

    Engine* engine;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config, *this};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btVector3 gravity{0, -9.81f, 0};

    // id = index + 1. A record is reused, never freed, so pointers to it stay good.
    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<std::uint32_t> freeColliders, freeBodies;
    std::vector<std::uint32_t> pendingColliders, pendingBodies;
    std::vector<Follow> follows;  // id = index + 1
    std::vector<std::uint32_t> freeFollows;
    std::vector<std::uint32_t> moved;  // follows whose transforms changed since the last step
    std::vector<BodyRec*> liveBodies;  // the built ones
    StaticMeshes meshes;

    std::vector<PairKey> triggerPairs, touching;
    // Scratch, kept to avoid allocating in steady steps.
    std::vector<PairKey> fresh, touchNow, touchAny, started;
    std::vector<PairKey> leaving;  // of a collider being removed (a nested removal makes its own)
    struct Event {
        enum Kind { Enter, Stay, Exit } kind;
        PairKey key;
    };
    std::vector<Event> events;
    int deliveryDepth = 0;
    // GameObject::listenersAdded() when the dispatcher's heard manifolds were last sorted.
    std::uint64_t listenersSeen = 0;

    ColliderRec* collider(std::uint32_t id) {
        return id && id <= colliders.size() && colliders[id - 1]->used ? colliders[id - 1].get()
                                                                      : nullptr;
    }
    BodyRec* body(std::uint32_t id) {
        return id && id <= bodies.size() && bodies[id - 1]->used ? bodies[id - 1].get() : nullptr;
    }
    bool alive(std::uint32_t id, std::uint32_t gen) {
        ColliderRec* r = collider(id);
        return r && r->gen == gen;
    }

    // bookkeeping (bullet_world.cpp)
    std::uint32_t newCollider(Collider& c);
    std::uint32_t newBody(RigidBody& b);
    void freeCollider(std::uint32_t id);
    void flush();
    // Builds the static meshes the pending colliders will ask for, holding them in `held`.
    void prepareMeshes(std::vector<std::shared_ptr<StaticMesh>>& held);
    void buildBody(std::uint32_t id);
    void unbuildBody(BodyRec& r);
    void buildCollider(std::uint32_t id);
    void unbuildCollider(ColliderRec& r);
    void rebuildCompound(BodyRec& r);
    void configureBody(BodyRec& r);
    void rehomeSubtree(GameObject& root, RigidBody& rb, std::uint32_t bodyId);
    // Own-object colliders join and leave their transform's entry (bullet_sync.cpp).
    void follow(ColliderRec& r, Transform& t);
    void unfollow(ColliderRec& r);
    void transformMoved(std::uint32_t token) override;
    void preSync(float dt);
    void pushPose(ColliderRec& r, const Transform& t);
    void placePose(ColliderRec& r, const Transform& t);
    void measureTrigger(ColliderRec& r);
    void holdTurn(ColliderRec& r);
    void finishTurns(btOverlappingPairCache& pairs);
    void finishTurn(const btBroadphaseProxy& proxy);
    void reshape(ColliderRec& r, glm::vec3 scale);
    void postSync();
    btTransform bodyTransform(const BodyRec& r) const;  // at r.worldScale

    // shapes (bullet_shapes.cpp)
    void makeShape(ColliderRec& r, glm::vec3 scale, bool dynamic, glm::vec3& center);
    // The collision flags an own-object collider adds for its shape.
    static int shapeFlags(const ColliderRec& r);
    // Bullet's contact callback that mends contacts on the inner edges of meshes.
    static void adjustMeshEdges();

    // callbacks (bullet_events.cpp)
    std::uint32_t colliderOf(const btCollisionObject* o, int index) const;
    void gatherContacts();
    bool heard(const btCollisionObject* o) const;
    // Whether a manifold between the two may matter: a trigger's, or one whose side hears
    // collisions.
    bool mayHear(const btCollisionObject* a, const btCollisionObject* b) const;
    // Whether the objects told about collider `id` (its own and its body's) hear triggers.
    bool hearsTriggers(std::uint32_t id) const;
    void deliver();
    void deliverTrigger(Event::Kind kind, const PairKey& key);
    // Tells the objects of `self` (its own and its body's) about `other`. An id of 0 marks the
    // collider being removed, which stays valid through the call.
    void sendSide(Event::Kind kind, Collider& self, std::uint32_t selfId, std::uint32_t selfGen,
                  std::uint32_t selfBody, Collider& other, std::uint32_t otherId,
                  std::uint32_t otherGen);
    // Moves the pairs a collider is part of out of the trigger and contact sets.
    void takePairs(std::uint32_t id, std::vector<PairKey>& out);
};

// The closest solid hit along a ray: triggers and `skip` (a body and the triggers it carries)
// are never seen, and boxes are intersected exactly (Bullet's iterative ray test drifts on long
// thin boxes such as track pieces).
struct SolidRayCallback : btCollisionWorld::ClosestRayResultCallback {
    SolidRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
        : ClosestRayResultCallback(from, to), skip(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    const btCollisionObject* skip;
};

// World pose of a transform, without scale.
void worldPose(const Transform& t, glm::vec3& pos, glm::quat& rot);
// An own-object collider's pose in Bullet: its transform's world pose (the scale is in the
// shape). Returns the world position it was placed at.
glm::vec3 placeObject(btCollisionObject& o, const Transform& t);
// The size of a transform's world scale on each axis.
glm::vec3 absScale(const Transform& t);

}  // namespace sw
