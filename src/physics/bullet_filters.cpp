// What Bullet may pair and test: the broadphase filter, the exact ray test against boxes, and
// the dispatcher that finishes held turns before the narrowphase.
#include <algorithm>
#include <cmath>

#include "physics/world_impl.h"

namespace sw {

// Answers Bullet's questions ahead of its costly work, from the flags in each object's user index
// and the ids in its second and third. The pair filter drops overlapping boxes that can give
// neither contact nor trigger event. Pairs that remain reach the dispatcher, which has held turns
// finished before shapes are tested. Rays take their own path: the ray callback works out box hits
// itself and leaves other shapes to Bullet.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    int fa = a->getUserIndex(), fb = b->getUserIndex();
    constexpr int moving = kDynamic | kKinematic | kAttached;
    bool aBody = fa & moving, bBody = fb & moving;
    if (!aBody && !bBody) return false;
    // The body of a trigger that follows it, or two triggers of one body.
    int bodyA = (fa & kBodyObject) ? a->getUserIndex2() : a->getUserIndex3();
    int bodyB = (fb & kBodyObject) ? b->getUserIndex2() : b->getUserIndex3();
    // A trigger attached to body 3 carries 3 in its third index and the body carries 3 in its
    // second, so that pair is refused.
    if (bodyA != 0 && bodyA == bodyB) return false;
    if ((fa | fb) & kTrigger) return true;
    // Solid pairs need a dynamic side: a kinematic body against a wall makes no pair.
    return (fa & kDynamic) || (fb & kDynamic);
}

namespace {
// Slab test of a ray against a box; only rays that start outside count.
bool rayBox(const btVector3& from, const btVector3& to, const btTransform& box,
            const btVector3& half, btScalar& fraction, btVector3& normal) {
    btTransform inv = box.inverse();
    btVector3 a = inv * from, d = inv * to - a;
    btScalar enter = 0, exit = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        // With half 1, a = -3 and d = 8, t0 is 0.25 and t1 is 0.5: the ray enters by the negative
        // face and s stays -1. A negative d gives t0 > t1, so the swap also flips the sign.
        btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        btScalar s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter || axis < 0) {
            if (t0 >= enter) {
                enter = t0;
                axis = i;
                sign = s;
            }
        }
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    // A ray that starts inside leaves enter at 0, as its t0 values are negative, and is refused
    // here.
    if (axis < 0 || enter <= 0 || enter > 1) return false;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    fraction = enter;
    normal = box.getBasis() * n;
    return true;
}
}  // namespace

bool SolidRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == skip || !o->hasContactResponse()) return false;
    if (skip && (o->getUserIndex() & kAttached) && o->getUserIndex3() == skip->getUserIndex2())
        return false;
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    const btCollisionShape* shape = o->getCollisionShape();
    btTransform at = o->getWorldTransform();
    // buildCollider wraps a static collider with an offset centre in a one-child compound;
    // unwrapping it lets a box inside get the exact test too.
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE && !(o->getUserIndex() & kBodyObject)) {
        auto* c = static_cast<const btCompoundShape*>(shape);
        if (c->getNumChildShapes() != 1) return true;
        at = at * c->getChildTransform(0);
        shape = c->getChildShape(0);
    }
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
    btScalar f;
    btVector3 n;
    auto& self = const_cast<SolidRayCallback&>(*this);
    if (rayBox(m_rayFromWorld, m_rayToWorld, at,
               static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), f, n) &&
        f < m_closestHitFraction) {
        // Lowering the fraction makes later objects count only when they are nearer.
        self.m_closestHitFraction = f;
        self.m_collisionObject = o;
        self.m_hitNormalWorld = n;
        self.m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, f);
    }
    return false;  // answered here
}

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    // Bullet's own check refuses two sleeping objects, and triggers are built asleep, so a
    // sleeping body and a trigger would go untested without this.
    if ((a->getUserIndex() | b->getUserIndex()) & kTrigger) return true;
    return btCollisionDispatcher::needsCollision(a, b);
}

void Dispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs,
                                           const btDispatcherInfo& info,
                                           btDispatcher* dispatcher) {
    world_.finishTurns(*pairs);
    btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
}

}  // namespace sw
