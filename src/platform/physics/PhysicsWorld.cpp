/*
 * Mirrors the game's colliders and rigid bodies into a Bullet world, steps it, and hands the
 * results back to transforms, rigid bodies and event handlers. Registering a component only
 * creates a record; the Bullet objects are built at the next fixed step, when the records are
 * compared with the components and whatever differs is rebuilt. A step then moves displaced
 * objects, feeds in pending forces, simulates, writes poses back and sends contact events, and
 * each of these stages relies on the one before. Touching pairs are remembered between steps to
 * tell enter, stay and exit apart. Raycasts bypass Bullet and ask the colliders directly.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"

namespace tb {

namespace detail {

struct BodyRecord;

// Set as the user pointer of every Bullet collision object: what it stands for.
struct ObjectTag {
    // Either this or body is set, not both. Resolve takes the collider directly when there is one,
    // and otherwise picks a child of the body by the contact's child index.
    ColliderRecord* collider = nullptr;  // one static, kinematic or trigger collider
    BodyRecord* body = nullptr;          // a dynamic body holding its colliders
    // PairFilter compares this pointer for both sides of a pair, so it has to be right before the
    // object enters the Bullet world.
    const Rigidbody* attached = nullptr; // the rigid body it belongs to, if any
};

// One per registered collider, from Register to Unregister. The record must stay at one address,
// because the collider, the body's child list and Bullet's user pointer all hold bare pointers to
// it or into it.
struct ColliderRecord {
    // Off has no Bullet shape, Standalone has a collision object of its own in solo, and Child
    // lends its shape to the compound of a dynamic body in owner.
    enum class Mode { Off, Standalone, Child };

    Collider* collider = nullptr;
    // Compared by handle and copied into pairs, so a pair can outlive this record and still find
    // out whether the collider exists.
    Ref<Collider> ref;
    Ref<GameObject> object;
    Mode mode = Mode::Off;
    // As built into Bullet.
    ColliderShape shape;
    bool trigger = false;
    Rigidbody* attached = nullptr;
    std::shared_ptr<const CollisionMesh> mesh;  // keeps a mesh shape's triangles alive
    // Bullet holds this shape by bare pointer, so the solo object or the owner's compound has to
    // let go of it first. The member order serves the same end on destruction: solo goes before
    // the shape, and the shape before its mesh.
    std::unique_ptr<btCollisionShape> btShape;
    BodyRecord* owner = nullptr;            // Child: the dynamic body holding it
    std::unique_ptr<btRigidBody> solo;      // Standalone: its own collision object
    ObjectTag tag;
    ColliderPose pose;                      // as of the last sync
    Vec3 placedPosition{0.f};               // Standalone: where Bullet has it
    Quat placedRotation{1.f, 0.f, 0.f, 0.f};
    bool hullWarned = false;
};

// A collider's place within its dynamic body's frame (the body object's
// position and rotation, world units).
struct ChildPose {
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    bool operator==(const ChildPose&) const = default;
};

// One per registered rigid body. The Bullet body exists only while the rigid body is dynamic; a
// kinematic one has just this record, and its colliders stand alone. The compound does not own its
// child shapes, which belong to the collider records.
struct BodyRecord {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;  // while dynamic
    ObjectTag tag;
    // Entry i here, entry i of childPoses and child shape i of the compound are the same collider.
    // Resolve depends on that order to turn a contact's child index into a collider.
    std::vector<ColliderRecord*> children;
    std::vector<ChildPose> childPoses;
    // Sync compares it with the component's mass, and a difference causes a rebuild, since the
    // inertia depends on it.
    float builtMass = 0;
    // Bullet moves the centre of mass on its principal axes; this is that
    // frame within the body object's frame.
    btTransform principal = btTransform::getIdentity();
    bool inWorld = false;
    // Forces a rebuild even if the child list and poses look unchanged, as when a collider has
    // been given a new shape in the same place.
    bool dirty = true;
    // The transform as last written (or found), to notice a script moving it.
    Vec3 writtenPosition{0.f};
    Quat writtenRotation{1.f, 0.f, 0.f, 0.f};
    // Motion before the step, for the relative velocity of new contacts.
    Vec3 stepVelocity{0.f}, stepAngularVelocity{0.f}, stepCentre{0.f};
};

}  // namespace detail

using detail::BodyRecord;
using detail::ChildPose;
using detail::ColliderRecord;
using detail::ColliderShape;
using detail::FromBt;
using detail::ObjectTag;
using detail::ToBt;
using Mode = detail::ColliderRecord::Mode;

namespace {

// Solid pairs count as touching within this gap, so that a body resting on
// another does not flicker between touching and not from one step to the next.
constexpr float kContactOffset = 0.01f;
// Bullet multiplies the two frictions of a pair; this gives 0.6 for two colliders.
constexpr float kFriction = 0.7746f;
// A body must be slower than both thresholds for a while before Bullet lets it fall asleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Everything shares one group and a mask with all bits set, so PairFilter does the real choosing.
// The exception is a body without colliders, which Rebuild adds with mask 0 so that it pairs with
// nothing.
constexpr int kGroup = 1;
constexpr int kMask = -1;

btTransform MakeTransform(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

// Bullet damps by (1 - d)^dt per step; the game's drag slows by 1 / (1 + drag dt).
float BulletDamping(float drag, float dt) {
    // Solves (1 - d)^dt = 1 / (1 + drag dt) for d. With drag 1 and dt 0.02 the step factor is 1 /
    // 1.02 = 0.9804; raised to the power 50 it is about 0.37, so d is about 0.63. The early return
    // also keeps a dt of zero out of the division.
    if (drag <= 0.f || dt <= 0.f) return 0.f;
    return std::clamp(1.f - std::pow(1.f / (1.f + drag * dt), 1.f / dt), 0.f, 1.f);
}

bool Overlap(const btVector3& aMin, const btVector3& aMax, const btVector3& bMin, const btVector3& bMax) {
    // Boxes that merely touch count as overlapping, because the comparisons include equality.
    return aMin.x() <= bMax.x() && aMax.x() >= bMin.x() && aMin.y() <= bMax.y() && aMax.y() >= bMin.y() &&
           aMin.z() <= bMax.z() && aMax.z() >= bMin.z();
}

// Gives the same key whichever way round the two are passed: indices 7 and 3 both ways make 3 in
// the high half and 7 in the low half. Maps with this key therefore run by lower index, then
// higher, which gives events a repeatable order.
uint64_t PairKey(Handle a, Handle b) {
    uint32_t lo = std::min(a.index, b.index), hi = std::max(a.index, b.index);
    return (uint64_t(lo) << 32) | hi;
}

// A contact point of a touching pair, normal pointing towards collider a.
struct TouchPoint {
    Vec3 position;
    Vec3 normal;
    float separation;
};

// What one step found between two colliders, merged over their contact points. The record pointers
// are good only until handlers run, since a handler may unregister a collider; Deliver reads just
// the points and the impulse.
struct Touch {
    ColliderRecord* a = nullptr;  // the collider with the lower handle index
    ColliderRecord* b = nullptr;
    bool trigger = false;
    std::vector<TouchPoint> points;
    Vec3 impulseOnA{0.f};
    Vec3 relativeVelocity{0.f};  // b's minus a's
};

// What is remembered of a touching pair from step to step. It holds references instead of record
// pointers, so an exit can still be sent after a record is gone. The objects are kept apart from
// the colliders because an object still hears the exit when only its own collider has been
// destroyed.
struct Pair {
    Ref<Collider> a, b;
    Ref<GameObject> objectA, objectB;
    bool trigger = false;
    // Tells this touch from a later one of the same key, so Events does not deliver an event meant
    // for a pair that has since ended and begun again.
    uint64_t serial = 0;
    Vec3 relativeVelocity{0.f};  // b's minus a's, as last seen
};

enum class EventKind { Enter, Stay, Exit };

// Carries its own copy of the pair, as handlers may change the pair map while events are being
// sent. The touch pointer leads into the map local to Events and is null for an exit.
struct Event {
    EventKind kind;
    uint64_t key;
    Pair pair;
    const Touch* touch = nullptr;  // Enter and Stay
};

// Calls `f` on every component of an active object, as long as it stays active.
template <class F>
void ForEachComponent(GameObject* object, F&& f) {
    if (!object || object->isDestroyed() || !object->activeInHierarchy()) return;
    // Works from a snapshot of references because a handler may add, remove or destroy components.
    // One added meanwhile is not called this time, one destroyed is skipped, and the activity test
    // is repeated before each call.
    std::vector<Ref<Component>> list;
    list.reserve(object->components().size());
    for (auto& c : object->components()) list.emplace_back(c.get());
    for (auto& r : list) {
        if (object->isDestroyed() || !object->activeInHierarchy()) return;
        if (Component* c = r.Get()) f(*c);
    }
}

}  // namespace

// Owns the Bullet world and the records, and does the work of a step. The outer class handles
// registration and queries, and sets the order in which these methods run.
struct PhysicsWorld::Impl {
    // Which pairs Bullet looks at: only where one side belongs to a rigid body,
    // and never two colliders of the same body.
    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            // A custom filter replaces Bullet's own group and mask test, so that test is repeated
            // here. After it, a floor without a rigid body (null) against a crate passes, two
            // floors fail, and two colliders of one crate fail. Bullet asks when a pair is about
            // to be added, so a changed owner takes effect only by removing the object and adding
            // it again, as Sync does.
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
            auto* t0 = static_cast<const ObjectTag*>(o0->getUserPointer());
            auto* t1 = static_cast<const ObjectTag*>(o1->getUserPointer());
            if (!t0 || !t1) return false;
            if (!t0->attached && !t1->attached) return false;
            return t0->attached != t1->attached;
        }
    };

    // The world is built from the four members before it, so it must be declared after them;
    // destruction then runs the other way and takes the world down first.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    World* world = nullptr;
    // Tells whether Bind has scanned the world's objects. The world pointer alone cannot say so,
    // because Register may set it earlier.
    bool adopted = false;
    Vec3 gravity{0.f, -9.81f, 0.f};
    // Held through unique_ptr so that records keep their addresses when the vector grows or closes
    // a gap.
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    // The pairs found touching by the last step, by PairKey, less those whose collider has left
    // since.
    std::map<uint64_t, Pair> pairs;
    std::vector<Pair> ended;  // pairs that ended when a collider left, exits not yet sent
    uint64_t nextSerial = 1;

    Impl() {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        dynamics.setGravity(ToBt(gravity));
    }

    // The records are declared after the Bullet world and so are freed before it. Taking their
    // objects out first keeps the world from reaching freed bodies as it is destroyed.
    ~Impl() {
        for (auto& b : bodies)
            if (b->body && b->inWorld) dynamics.removeRigidBody(b->body.get());
        for (auto& c : colliders)
            if (c->solo) dynamics.removeRigidBody(c->solo.get());
    }

    // ---- Registration ----

    Rigidbody* FindAttached(const Collider& c, const PhysicsWorld* self) const {
        // Starts at the collider's own object and climbs, so the nearest rigid body wins. One that
        // is not registered with this world is passed over, and the search goes on to the parents.
        for (const Transform* t = &c.transform(); t; t = t->parent())
            for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
                if (rb->physics_ == self && rb->record_) return rb;
        return nullptr;
    }

    void EndPairsOf(const ColliderRecord& rec) {
        // Calls no handler itself, since it can run in the middle of one. The pairs wait in ended,
        // and the next Events sends their exits.
        Handle h = rec.ref.handle();
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->second.a.handle() == h || it->second.b.handle() == h) {
                ended.push_back(it->second);
                it = pairs.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Wakes sleeping bodies around a box, so that nothing keeps resting on
    // support that has moved or gone.
    void WakeAround(const btVector3& min, const btVector3& max) {
        // The margin catches bodies that rest with a small gap between them and the box. It is
        // added on each side, so a body up to 0.05 away along an axis still wakes.
        btVector3 pad(0.05f, 0.05f, 0.05f);
        for (auto& b : bodies) {
            if (!b->body || !b->inWorld || b->body->isActive()) continue;
            btVector3 bMin, bMax;
            b->body->getAabb(bMin, bMax);
            if (Overlap(min - pad, max + pad, bMin, bMax)) b->body->activate(true);
        }
    }
    void WakeAround(const btCollisionObject& o) {
        // Takes the box from the shape at its present transform, not from the broadphase, so it is
        // right even just after the object was moved.
        btVector3 min, max;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), min, max);
        WakeAround(min, max);
    }

    // Takes a body's colliders out of its compound (and the body out of the
    // world); it is rebuilt at the next sync.
    void ClearCompound(BodyRecord& b) {
        // The body itself is kept, so Rebuild can carry its velocity over. The remaining colliders
        // stay in Child mode with this owner, which is how Sync finds them again. Waking comes
        // first, while the compound still has the children that give it its box.
        if (b.body && b.inWorld) {
            WakeAround(*b.body);
            dynamics.removeRigidBody(b.body.get());
            b.inWorld = false;
        }
        // Bullet fills the gap of a removed child with the last one, so removing from the end
        // moves nothing.
        if (b.compound)
            while (b.compound->getNumChildShapes() > 0)
                b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
        b.children.clear();
        b.childPoses.clear();
        b.dirty = true;
    }

    void Detach(ColliderRecord& rec) {
        // Neighbours are woken while the object is still there to give its box. A child cannot be
        // taken out alone: the owner's whole compound is emptied, and the next Sync gathers what
        // is left. The shape is released only once Bullet no longer points to it, and the mesh
        // after the shape.
        if (rec.mode == Mode::Standalone && rec.solo) {
            WakeAround(*rec.solo);
            dynamics.removeRigidBody(rec.solo.get());
            rec.solo.reset();
        } else if (rec.mode == Mode::Child && rec.owner) {
            ClearCompound(*rec.owner);
        }
        rec.owner = nullptr;
        rec.btShape.reset();
        rec.mesh.reset();
        rec.mode = Mode::Off;
    }

    void DestroyBody(BodyRecord& b) {
        if (b.body) {
            Rigidbody& rb = *b.rb;
            // Saves the motion in the component, from where Rebuild takes it if the body becomes
            // dynamic again. A velocity that a script has set but no step has applied yet is left
            // alone.
            if (!rb.velocitySet_) rb.velocity_ = FromBt(b.body->getLinearVelocity());
            if (!rb.angularVelocitySet_) rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
            if (b.inWorld) {
                WakeAround(*b.body);
                dynamics.removeRigidBody(b.body.get());
            }
            b.body.reset();
        }
        b.inWorld = false;
        b.compound.reset();
        // Sends the former children back to Off, so the next Sync finds them out of place and
        // attaches them anew. The compound is already gone by now, so their shapes can be freed.
        for (auto& c : colliders)
            if (c->owner == &b) {
                c->mode = Mode::Off;
                c->owner = nullptr;
                c->btShape.reset();
                c->mesh.reset();
            }
        b.children.clear();
        b.childPoses.clear();
        b.dirty = true;
    }

    // ---- Building Bullet's side ----

    std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& s) {
        using Kind = ColliderShape::Kind;
        // Keeps sizes above zero, so a flattened or zero-sized collider still gives Bullet a
        // usable shape.
        constexpr float kMin = 1e-4f;
        switch (s.kind) {
            case Kind::Box: {
                Vec3 half = glm::max(s.halfExtents, Vec3(kMin));
                auto box = std::make_unique<btBoxShape>(ToBt(half));
                // The margin lies within the box, so it must stay smaller than the thinnest half
                // extent. A half extent of 0.02 gives a margin of 0.01; from 0.08 upwards it is
                // 0.04.
                box->setMargin(std::min(0.04f, 0.5f * std::min(half.x, std::min(half.y, half.z))));
                return box;
            }
            case Kind::Sphere: return std::make_unique<btSphereShape>(std::max(s.radius, kMin));
            case Kind::Capsule: {
                float r = std::max(s.radius, kMin);
                // The height includes both caps, while Bullet wants the distance between their
                // centres. Height 2 with radius 0.5 gives 1; a height below the diameter gives 0,
                // which is a sphere.
                float core = std::max(0.f, s.height - 2.f * r);
                if (s.direction == 0) return std::make_unique<btCapsuleShapeX>(r, core);
                if (s.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, core);
                return std::make_unique<btCapsuleShape>(r, core);
            }
            case Kind::Mesh: {
                if (s.convex) {
                    auto hull = std::make_unique<btConvexHullShape>();
                    // The scale goes into the points themselves. Passing false puts off the
                    // bounds, which are then worked out once after the last point.
                    for (Vec3 p : s.mesh->hull().points) hull->addPoint(ToBt(p * s.scale), false);
                    hull->recalcLocalAabb();
                    hull->setMargin(0.01f);
                    return hull;
                }
                // Wraps the mesh's tree with a scale instead of copying it, so colliders of
                // different sizes can use the same tree.
                return std::make_unique<btScaledBvhTriangleMeshShape>(s.mesh->tree(), ToBt(s.scale));
            }
            case Kind::None: break;
        }
        return nullptr;
    }

    // Expects a record that Detach has left in Off, and leaves it there if no shape results. For a
    // child it only builds the shape and marks the owner dirty; Rebuild puts it into the compound
    // later in the same Sync. A standalone collider enters the Bullet world here.
    void Attach(ColliderRecord& rec, Mode mode, const ColliderShape& shape, BodyRecord* owner) {
        Collider& c = *rec.collider;
        rec.shape = shape;
        rec.trigger = c.isTrigger();
        rec.mesh = c.sharedCollisionMesh();
        rec.btShape = BuildShape(shape);
        if (!rec.btShape) return;
        rec.mode = mode;
        if (mode == Mode::Child) {
            rec.owner = owner;
            owner->dirty = true;
            return;
        }
        btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, rec.btShape.get(), btVector3(0, 0, 0));
        rec.solo = std::make_unique<btRigidBody>(info);
        btRigidBody& o = *rec.solo;
        int flags = o.getCollisionFlags();
        // Mass 0 makes the object static. One that belongs to a rigid body is expected to move, so
        // it becomes kinematic, and Bullet then derives a velocity from its change of pose.
        if (rec.attached) flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        // Bullet still reports contacts for it, which GatherTouches needs, but does not push the
        // bodies apart.
        if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setCollisionFlags(flags);
        if (rec.attached) o.forceActivationState(DISABLE_DEACTIVATION);
        btTransform t = MakeTransform(rec.pose.position, rec.pose.rotation);
        o.setWorldTransform(t);
        // Bullet measures a kinematic object's velocity from this pose. Left at its default, the
        // first step would see a jump from the origin to here.
        o.setInterpolationWorldTransform(t);
        o.setFriction(kFriction);
        rec.tag = ObjectTag{&rec, nullptr, rec.attached};
        // Must precede addRigidBody: PairFilter rejects objects without a tag, and it may be asked
        // while the object is being added.
        o.setUserPointer(&rec.tag);
        dynamics.addRigidBody(&o, kGroup, kMask);
        rec.placedPosition = rec.pose.position;
        rec.placedRotation = rec.pose.rotation;
        WakeAround(o);
    }

    // The collider's place in its body's frame, from the local transforms in
    // between, so that it does not change as the body moves.
    static ChildPose PoseInBody(const Collider& c, const Rigidbody& rb) {
        // Expects the rigid body on the collider's object or above it. World transforms would
        // round differently as the body moves, and Sync's exact comparison would then rebuild it
        // over and over. With a body scale of 2, an unscaled child at (1, 0, 0) and a centre of
        // (0, 0.5, 0), p becomes (1, 0.5, 0) and the result (2, 1, 0).
        const Transform* bodyTransform = &rb.transform();
        Vec3 p = c.center();
        Quat q = Quaternion::Identity();
        for (const Transform* t = &c.transform(); t && t != bodyTransform; t = t->parent()) {
            p = t->localPosition() + t->localRotation() * (t->localScale() * p);
            q = t->localRotation() * q;
        }
        return {p * bodyTransform->lossyScale(), q};
    }

    // Builds the compound, mass and inertia afresh and puts the body into the world at its
    // object's pose. Motion is kept, taken from the old Bullet body or, on a first build, from the
    // component. An existing Bullet body is reused, so its tag stays valid.
    void Rebuild(BodyRecord& b, const std::vector<ColliderRecord*>& children, const std::vector<ChildPose>& poses) {
        Rigidbody& rb = *b.rb;
        btVector3 v, w;
        if (b.body) {
            v = b.body->getLinearVelocity();
            w = b.body->getAngularVelocity();
            // Leaving the world drops the cached contacts, whose child indices may not fit the new
            // compound.
            if (b.inWorld) dynamics.removeRigidBody(b.body.get());
            b.inWorld = false;
        } else {
            v = ToBt(rb.velocity_);
            w = ToBt(rb.angularVelocity_);
        }
        if (!b.compound) b.compound = std::make_unique<btCompoundShape>(true, int(children.size()));
        while (b.compound->getNumChildShapes() > 0)
            b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);

        float mass = rb.mass();
        btTransform principal = btTransform::getIdentity();
        btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a ball of diameter 1 when it has no shape
        if (!children.empty()) {
            std::vector<btScalar> masses;
            float total = 0;
            for (size_t i = 0; i < children.size(); ++i) {
                btCollisionShape* s = children[i]->btShape.get();
                b.compound->addChildShape(MakeTransform(poses[i].position, poses[i].rotation), s);
                // Volume here means that of the bounding box, so a ball of diameter 1 weighs as
                // much as a unit cube. With mass 3, boxes of volume 1 and 2 get 1 and 2; if the
                // total is zero, the mass is split evenly.
                btVector3 min, max;
                s->getAabb(btTransform::getIdentity(), min, max);
                btVector3 size = max - min;
                masses.push_back(size.x() * size.y() * size.z());
                total += masses.back();
            }
            // Mass is shared out by volume.
            for (auto& m : masses) m = total > 0 ? m / total * mass : mass / float(masses.size());
            b.compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
            // Bullet turns a body about its shape's origin, so the children are shifted to put the
            // centre of mass there. Two equal cubes at x = 0 and 2 end up one unit either side of
            // it. From here on the Bullet pose is the object's pose times principal, and WriteBack
            // undoes that.
            btTransform toPrincipal = principal.inverse();
            for (size_t i = 0; i < children.size(); ++i)
                b.compound->updateChildTransform(int(i), toPrincipal * MakeTransform(poses[i].position, poses[i].rotation),
                                                 false);
            b.compound->recalculateLocalAabb();
        }
        b.principal = principal;
        if (!b.body) {
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), inertia);
            b.body = std::make_unique<btRigidBody>(info);
            b.tag = ObjectTag{nullptr, &b, &rb};
            b.body->setUserPointer(&b.tag);
        } else {
            b.body->setCollisionShape(b.compound.get());
            b.body->setMassProps(mass, inertia);
        }
        b.body->setFriction(kFriction);
        b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
        Transform& t = rb.transform();
        // Comes after the mass is set, because this call also refreshes the inertia in world space
        // for the new rotation.
        b.body->setCenterOfMassTransform(MakeTransform(t.position(), t.rotation()) * principal);
        b.body->setLinearVelocity(v);
        b.body->setAngularVelocity(w);
        dynamics.addRigidBody(b.body.get(), kGroup, children.empty() ? 0 : kMask);
        b.inWorld = true;
        b.body->activate(true);
        // Recording the pose just used keeps SyncPoses from taking it for a move by a script.
        b.writtenPosition = t.position();
        b.writtenRotation = t.rotation();
        b.children = children;
        b.childPoses = poses;
        b.builtMass = mass;
        b.dirty = false;
    }

    // Runs for each dynamic body at every step, so changes to drag, gravity or constraints need no
    // notice and take effect at the next one. Needs the Bullet body, hence its place after
    // Rebuild.
    void ApplySettings(BodyRecord& b, float dt) {
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        body.setDamping(BulletDamping(rb.drag(), dt), BulletDamping(rb.angularDrag(), dt));
        int flags = body.getFlags();
        if (rb.useGravity()) {
            body.setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(dynamics.getGravity());
        } else {
            // Zero gravity alone would not last: Bullet gives a body the world's gravity again
            // when it is added or when the world's gravity changes, unless this flag is set.
            body.setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        RigidbodyConstraints c = rb.constraints();
        using RC = RigidbodyConstraints;
        // A factor of 0 cancels the effect of forces and impulses along that world axis; 1 leaves
        // it free.
        body.setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0.f : 1.f,
                                       HasFlag(c, RC::FreezePositionY) ? 0.f : 1.f,
                                       HasFlag(c, RC::FreezePositionZ) ? 0.f : 1.f));
        body.setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0.f : 1.f,
                                        HasFlag(c, RC::FreezeRotationY) ? 0.f : 1.f,
                                        HasFlag(c, RC::FreezeRotationZ) ? 0.f : 1.f));
    }

    // Called once the pending input has been applied, and also for kinematic bodies, so that
    // pushes gathered while kinematic do not all strike when the body turns dynamic.
    static void ClearPending(Rigidbody& rb) {
        rb.force_ = rb.torque_ = rb.impulse_ = rb.angularImpulse_ = Vec3(0.f);
        rb.deltaVelocity_ = rb.deltaAngularVelocity_ = Vec3(0.f);
    }

    // Brings Bullet in line with the colliders and bodies as they are now.
    void Sync(const PhysicsWorld* self, float dt) {
        // Colliders come first, because the loop over bodies gathers its children from the modes
        // and owners settled here.
        for (auto& up : colliders) {
            ColliderRecord& rec = *up;
            Collider& c = *rec.collider;
            Rigidbody* rb = FindAttached(c, self);
            BodyRecord* body = rb ? rb->record_ : nullptr;
            // Only solid colliders of a dynamic body join its compound. A trigger remains an
            // object of its own even there, since the no-response flag applies to a whole Bullet
            // object and would switch off its solid neighbours too.
            bool child = body && !rb->isKinematic() && !c.isTrigger();
            rec.pose = c.Pose();
            ColliderShape shape = c.Shape(rec.pose.scale);
            Mode want = shape.kind == ColliderShape::Kind::None ? Mode::Off : child ? Mode::Child : Mode::Standalone;
            if (want == Mode::Child && shape.kind == ColliderShape::Kind::Mesh && !shape.convex) {
                // Changed before the comparison below, so the stored shape matches at the next
                // step and the hull is not rebuilt each time.
                shape.convex = true;
                if (!rec.hullWarned) {
                    rec.hullWarned = true;
                    Log::Warning("MeshCollider on '" + c.gameObject().name +
                                 "' moves with a non-kinematic rigid body and collides as its convex hull");
                }
            }
            // Position is no part of this test. A standalone collider that only moved is handled
            // by SyncPoses, and a child that moved within its body shows up in the comparison of
            // child poses.
            bool same = rec.mode == want && rec.shape == shape;
            if (same && want == Mode::Standalone) same = rec.trigger == c.isTrigger() && rec.attached == rb;
            if (same && want == Mode::Child) same = rec.owner == body;
            if (!same) {
                Detach(rec);
                rec.attached = rb;
                if (want != Mode::Off) Attach(rec, want, shape, body);
            }
            rec.attached = rb;
        }

        for (auto& up : bodies) {
            BodyRecord& b = *up;
            Rigidbody& rb = *b.rb;
            if (rb.isKinematic()) {
                // The first loop has by now made its colliders standalone, so what remains is to
                // save the velocity and drop the Bullet body.
                if (b.body) DestroyBody(b);
                ClearPending(rb);
                continue;
            }
            std::vector<ColliderRecord*> children;
            std::vector<ChildPose> poses;
            for (auto& c : colliders)
                if (c->mode == Mode::Child && c->owner == &b) {
                    children.push_back(c.get());
                    poses.push_back(PoseInBody(*c->collider, rb));
                }
            if (!b.body || b.dirty || children != b.children || poses != b.childPoses || rb.mass() != b.builtMass)
                Rebuild(b, children, poses);
            ApplySettings(b, dt);
        }
    }

    // Moves static and kinematic colliders to their transforms, and dynamic
    // bodies that a script has moved.
    void SyncPoses() {
        for (auto& up : colliders) {
            ColliderRecord& rec = *up;
            if (rec.mode != Mode::Standalone || !rec.solo) continue;
            // Uses the pose that Sync has just read, so it must run after it. A collider that Sync
            // has just attached compares equal and is skipped.
            if (rec.pose.position == rec.placedPosition && rec.pose.rotation == rec.placedRotation) continue;
            btRigidBody& o = *rec.solo;
            // Wakes around the old place and again around the new one: bodies may have lost their
            // support here or be struck there.
            WakeAround(o);
            btTransform t = MakeTransform(rec.pose.position, rec.pose.rotation);
            o.setWorldTransform(t);
            // A kinematic collider keeps its last pose as the start of the
            // step, so Bullet gives it the velocity of the move.
            if (!rec.attached) o.setInterpolationWorldTransform(t);
            dynamics.updateSingleAabb(&o);
            WakeAround(o);
            rec.placedPosition = rec.pose.position;
            rec.placedRotation = rec.pose.rotation;
        }
        for (auto& up : bodies) {
            BodyRecord& b = *up;
            if (!b.body || !b.inWorld) continue;
            Transform& t = b.rb->transform();
            Vec3 p = t.position();
            Quat q = t.rotation();
            // Any difference from the pose last recorded means something other than the simulation
            // moved the object. The Bullet body is then placed there and keeps its velocity.
            if (p == b.writtenPosition && q == b.writtenRotation) continue;
            WakeAround(*b.body);
            b.body->setCenterOfMassTransform(MakeTransform(p, q) * b.principal);
            b.body->activate(true);
            dynamics.updateSingleAabb(b.body.get());
            b.writtenPosition = p;
            b.writtenRotation = q;
        }
    }

    void ApplyMotion() {
        for (auto& up : bodies) {
            BodyRecord& b = *up;
            if (!b.body || !b.inWorld) continue;
            Rigidbody& rb = *b.rb;
            btRigidBody& body = *b.body;
            bool wake = rb.wakeRequested_;
            // The order decides how requests combine: a set velocity first, then impulses, then
            // velocity changes. Set to 5, an impulse of 2 on mass 2 makes 6, and a change of 1
            // makes 7. Forces are only stored here and act during the step.
            if (rb.velocitySet_) {
                body.setLinearVelocity(ToBt(rb.velocity_));
                wake = true;
            }
            if (rb.angularVelocitySet_) {
                body.setAngularVelocity(ToBt(rb.angularVelocity_));
                wake = true;
            }
            rb.velocitySet_ = rb.angularVelocitySet_ = false;
            Vec3 zero(0.f);
            // Waking only for input that is not zero lets an undisturbed body fall asleep.
            if (rb.force_ != zero || rb.torque_ != zero || rb.impulse_ != zero || rb.angularImpulse_ != zero ||
                rb.deltaVelocity_ != zero || rb.deltaAngularVelocity_ != zero)
                wake = true;
            body.applyCentralForce(ToBt(rb.force_));
            body.applyTorque(ToBt(rb.torque_));
            body.applyCentralImpulse(ToBt(rb.impulse_));
            body.applyTorqueImpulse(ToBt(rb.angularImpulse_));
            // The factor is applied to the whole velocity, so motion that was set or carried over
            // along a frozen axis is removed as well.
            body.setLinearVelocity((body.getLinearVelocity() + ToBt(rb.deltaVelocity_)) * body.getLinearFactor());
            body.setAngularVelocity((body.getAngularVelocity() + ToBt(rb.deltaAngularVelocity_)) *
                                    body.getAngularFactor());
            ClearPending(rb);
            // A request to sleep wins over anything that would wake the body, and stops it so that
            // it does not wake up still moving.
            if (rb.sleepRequested_) {
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
                body.setActivationState(ISLAND_SLEEPING);
            } else if (wake) {
                body.activate(true);
            }
            rb.wakeRequested_ = rb.sleepRequested_ = false;
            // Taken before the step because the solver removes the speed of an impact. VelocityAt
            // uses these values, so a new contact reports how fast the two came together.
            b.stepVelocity = FromBt(body.getLinearVelocity());
            b.stepAngularVelocity = FromBt(body.getAngularVelocity());
            b.stepCentre = FromBt(body.getCenterOfMassPosition());
        }
    }

    void WriteBack() {
        for (auto& up : bodies) {
            BodyRecord& b = *up;
            if (!b.body || !b.inWorld) continue;
            Rigidbody& rb = *b.rb;
            btRigidBody& body = *b.body;
            btVector3 w = body.getAngularVelocity();
            float spin = w.length();
            // Keeps the axis and shortens the spin to the limit: with a limit of 7, a spin of 14
            // is halved. As this comes after the step, the limit holds between steps, not within
            // one.
            if (spin > rb.maxAngularVelocity()) {
                w *= rb.maxAngularVelocity() / spin;
                body.setAngularVelocity(w);
            }
            // A sleeping body has not moved, so its transform is left untouched.
            if (body.isActive()) {
                btTransform pose = body.getWorldTransform() * b.principal.inverse();
                Transform& t = rb.transform();
                t.SetPosition(FromBt(pose.getOrigin()));
                t.SetRotation(FromBt(pose.getRotation()));
                // Reads the transform back instead of storing the value passed in, since
                // conversion through a parent may round it and SyncPoses compares exactly.
                b.writtenPosition = t.position();
                b.writtenRotation = t.rotation();
            }
            rb.velocity_ = FromBt(body.getLinearVelocity());
            rb.angularVelocity_ = FromBt(w);
            rb.sleeping_ = !body.isActive();
        }
    }

    // ---- Contacts ----

    static ColliderRecord* Resolve(const ObjectTag* tag, int childIndex) {
        // Relies on the child list having the compound's order. An index outside it, such as -1,
        // falls back to the first child, which is exact when there is only one; a body without
        // children gives null.
        if (tag->collider) return tag->collider;
        const BodyRecord* b = tag->body;
        if (!b || b->children.empty()) return nullptr;
        if (childIndex >= 0 && childIndex < int(b->children.size())) return b->children[size_t(childIndex)];
        return b->children.front();
    }

    static Vec3 VelocityAt(const ColliderRecord& rec, Vec3 point) {
        // Velocity of the body plus spin cross arm: a spin of (0, 0, 2) at an arm of (1, 0, 0)
        // adds (0, 2, 0). Children use the motion saved before the step, standalone colliders of a
        // rigid body the velocity Bullet holds for them, and static ones count as still.
        if (rec.mode == Mode::Child && rec.owner) {
            const BodyRecord& b = *rec.owner;
            return b.stepVelocity + glm::cross(b.stepAngularVelocity, point - b.stepCentre);
        }
        if (rec.mode == Mode::Standalone && rec.attached && rec.solo) {
            const btRigidBody& o = *rec.solo;
            return FromBt(o.getLinearVelocity()) +
                   glm::cross(FromBt(o.getAngularVelocity()), point - FromBt(o.getWorldTransform().getOrigin()));
        }
        return Vec3(0.f);
    }

    std::map<uint64_t, Touch> GatherTouches() {
        std::map<uint64_t, Touch> touches;
        // Points are grouped by pair of colliders and not by manifold, because a dynamic body may
        // stand for several colliders.
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            auto* t0 = static_cast<const ObjectTag*>(m->getBody0()->getUserPointer());
            auto* t1 = static_cast<const ObjectTag*>(m->getBody1()->getUserPointer());
            if (!t0 || !t1) continue;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                ColliderRecord* c0 = Resolve(t0, p.m_index0);
                ColliderRecord* c1 = Resolve(t1, p.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                bool trigger = c0->trigger || c1->trigger;
                // Triggers take only true overlaps; solid pairs also a hair's gap.
                if (p.getDistance() > (trigger ? 0.f : kContactOffset)) continue;
                // Puts the collider with the lower handle index first, as PairKey does, so a and b
                // keep their roles from step to step whichever way Bullet orders them. The normal
                // has to turn with the swap.
                bool swap = c1->ref.handle().index < c0->ref.handle().index;
                ColliderRecord* a = swap ? c1 : c0;
                ColliderRecord* b = swap ? c0 : c1;
                // Bullet's normal points from body 1 towards body 0.
                Vec3 normal = FromBt(p.m_normalWorldOnB) * (swap ? -1.f : 1.f);
                Vec3 point = (FromBt(p.getPositionWorldOnA()) + FromBt(p.getPositionWorldOnB())) * 0.5f;
                Touch& t = touches[PairKey(a->ref.handle(), b->ref.handle())];
                if (!t.a) {
                    t.a = a;
                    t.b = b;
                    t.trigger = trigger;
                    // Measured at the first accepted point only and used for the whole pair.
                    t.relativeVelocity = VelocityAt(*b, point) - VelocityAt(*a, point);
                }
                t.points.push_back({point, normal, p.getDistance()});
                // Sums the impulses along the normals; friction is not included.
                t.impulseOnA += normal * p.getAppliedImpulse();
            }
        }
        return touches;
    }

    // Tells both objects of a pair, each from its own side. Values are stored as seen from a, so
    // they change sign for b: a relative velocity of (0, -3, 0) reaches b's object as (0, 3, 0).
    // References are looked up anew for the second side, as handlers of the first may have
    // destroyed something.
    void Deliver(const Event& e) {
        const Pair& pair = e.pair;
        for (int side = 0; side < 2; ++side) {
            bool isA = side == 0;
            GameObject* self = (isA ? pair.objectA : pair.objectB).Get();
            Collider* other = (isA ? pair.b : pair.a).Get();
            // Nobody hears about a collider that has been destroyed.
            if (!self || !other) continue;
            if (pair.trigger) {
                const Ref<Collider>& otherRef = isA ? pair.b : pair.a;
                ForEachComponent(self, [&](Component& c) {
                    Collider* o = otherRef.Get();  // an earlier handler may have destroyed it
                    if (!o) return;
                    if (e.kind == EventKind::Enter) c.OnTriggerEnter(*o);
                    else if (e.kind == EventKind::Stay) c.OnTriggerStay(*o);
                    else c.OnTriggerExit(*o);
                });
                continue;
            }
            Collision col;
            col.collider = other;
            col.rigidbody = other->attachedRigidbody();
            col.gameObject = &other->gameObject();
            float sign = isA ? 1.f : -1.f;
            col.relativeVelocity = pair.relativeVelocity * sign;
            // An exit has no touch, so its collision is sent without contacts.
            if (e.touch) {
                col.impulse = e.touch->impulseOnA * sign;
                Ref<Collider> mine = isA ? pair.a : pair.b;
                for (const TouchPoint& p : e.touch->points)
                    col.contacts.push_back({p.position, p.normal * sign, p.separation, mine, other});
            }
            ForEachComponent(self, [&](Component& c) {
                if (e.kind == EventKind::Enter) c.OnCollisionEnter(col);
                else if (e.kind == EventKind::Stay) c.OnCollisionStay(col);
                else c.OnCollisionExit(col);
            });
        }
    }

    // Sends exits first, then enters, then stays. The whole list is made before the first handler
    // runs, so handlers may register or remove components freely; pairs they end go into ended and
    // wait for the next step.
    void Events() {
        std::vector<Event> events;
        for (Pair& p : ended) events.push_back({EventKind::Exit, 0, std::move(p), nullptr});
        ended.clear();

        std::map<uint64_t, Touch> touches = GatherTouches();
        for (auto it = pairs.begin(); it != pairs.end();) {
            auto t = touches.find(it->first);
            // A pair that turns from solid to trigger, or back, ends here. As it is then no longer
            // in the map, the loop below starts it again with an enter of the new kind.
            if (t == touches.end() || t->second.trigger != it->second.trigger) {
                events.push_back({EventKind::Exit, it->first, std::move(it->second), nullptr});
                it = pairs.erase(it);
            } else {
                ++it;
            }
        }
        std::vector<Event> stays;
        for (auto& [key, t] : touches) {
            auto it = pairs.find(key);
            if (it != pairs.end()) {
                it->second.relativeVelocity = t.relativeVelocity;
                stays.push_back({EventKind::Stay, key, it->second, &t});
                continue;
            }
            Pair p;
            p.a = t.a->ref;
            p.b = t.b->ref;
            p.objectA = t.a->object;
            p.objectB = t.b->object;
            p.trigger = t.trigger;
            p.serial = nextSerial++;
            p.relativeVelocity = t.relativeVelocity;
            pairs.emplace(key, p);
            events.push_back({EventKind::Enter, key, p, &t});
        }
        events.insert(events.end(), stays.begin(), stays.end());

        for (const Event& e : events) {
            if (e.kind != EventKind::Exit) {
                // A handler may have ended the pair already.
                auto it = pairs.find(e.key);
                if (it == pairs.end() || it->second.serial != e.pair.serial) continue;
            }
            Deliver(e);
        }
    }
};

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

// The components may outlive this world, so their links back to it are cleared. The records are
// still there, because impl_ is destroyed after this body has run.
PhysicsWorld::~PhysicsWorld() {
    for (auto& c : impl_->colliders) {
        c->collider->physics_ = nullptr;
        c->collider->record_ = nullptr;
    }
    for (auto& b : impl_->bodies) {
        b->rb->physics_ = nullptr;
        b->rb->record_ = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Of(World& world) { return world.GetSystem<PhysicsWorld>(); }

void PhysicsWorld::Bind(World& world) {
    // Scans a world only once, to take in active components that are not registered yet; those
    // already registered, here or elsewhere, are left alone.
    if (impl_->adopted && impl_->world == &world) return;
    impl_->world = &world;
    impl_->adopted = true;
    for (auto& o : world.objects()) {
        if (o->isDestroyed() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && !col->physics_) Register(*col);
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && !rb->physics_) Register(*rb);
        }
    }
}

// Calling it again does nothing, and a collider registered with another physics world is moved
// over. Bullet learns of it at the next Sync, but raycasts can find it straight away.
void PhysicsWorld::Register(Collider& c) {
    if (c.physics_ == this) return;
    if (c.physics_) c.physics_->Unregister(c);
    if (!impl_->world) impl_->world = &c.gameObject().world();
    auto rec = std::make_unique<ColliderRecord>();
    rec->collider = &c;
    rec->ref = c;
    rec->object = c.gameObject();
    c.physics_ = this;
    c.record_ = rec.get();
    impl_->colliders.push_back(std::move(rec));
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c.physics_ != this || !c.record_) return;
    ColliderRecord* rec = c.record_;
    // The pairs are ended and Bullet's side is detached while the record still exists; erasing it
    // first would leave bare pointers to its shape and tag.
    impl_->EndPairsOf(*rec);
    impl_->Detach(*rec);
    auto& list = impl_->colliders;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& r) { return r.get() == rec; }), list.end());
    c.physics_ = nullptr;
    c.record_ = nullptr;
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb.physics_ == this) return;
    if (rb.physics_) rb.physics_->Unregister(rb);
    if (!impl_->world) impl_->world = &rb.gameObject().world();
    auto rec = std::make_unique<BodyRecord>();
    rec->rb = &rb;
    rb.physics_ = this;
    rb.record_ = rec.get();
    impl_->bodies.push_back(std::move(rec));
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    if (rb.physics_ != this || !rb.record_) return;
    BodyRecord* rec = rb.record_;
    // Saves the velocity in the component and frees the colliders, which the next Sync attaches to
    // a rigid body further up or places on their own.
    impl_->DestroyBody(*rec);
    auto& list = impl_->bodies;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& r) { return r.get() == rec; }), list.end());
    rb.physics_ = nullptr;
    rb.record_ = nullptr;
    rb.sleeping_ = false;
}

void PhysicsWorld::OnFixedStep(World& world) {
    Bind(world);
    float dt = world.time().fixedDeltaTime;
    Impl& m = *impl_;
    // The order matters: Sync builds the objects and reads the poses that SyncPoses compares, and
    // ApplyMotion needs the finished bodies. WriteBack precedes Events so that handlers see the
    // new poses; what they change is taken up at the next step.
    m.Sync(this, dt);
    m.SyncPoses();
    m.ApplyMotion();
    // Exactly one step of the fixed length: no sub-steps, no interpolation.
    m.dynamics.stepSimulation(dt, 0, dt);
    m.WriteBack();
    m.Events();
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vec3 g) {
    impl_->gravity = g;
    impl_->dynamics.setGravity(ToBt(g));
    // Sleeping bodies would otherwise ignore the change and hang where they are.
    for (auto& b : impl_->bodies)
        if (b->body && b->inWorld) b->body->activate(true);
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
    hit = RaycastHit{};
    // Lets a query made before the first fixed step find the colliders already in the world.
    if (impl_->world) Bind(*impl_->world);
    bool found = false;
    // Shrinks to the nearest hit so far, so later colliders are searched only up to that distance.
    // On a tie the collider registered earlier is kept.
    float best = maxDistance;
    for (auto& rec : impl_->colliders) {
        const Collider& c = *rec->collider;
        int layer = c.gameObject().layer;
        // Layer 3 tests bit value 8 of the mask. Layers outside 0 to 31 have no bit and would make
        // the shift undefined, so colliders on them are not hit.
        if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) continue;
        if (c.isTrigger() && triggers == QueryTriggerInteraction::Ignore) continue;
        RaycastHit h;
        if (c.Raycast(ray, h, best) && (!found || h.distance < best)) {
            hit = h;
            best = h.distance;
            found = true;
        }
    }
    return found;
}

int PhysicsWorld::colliderCount() const { return int(impl_->colliders.size()); }
// Counts Bullet objects, so a dynamic body is one however many colliders it holds.
int PhysicsWorld::simulatedObjectCount() const { return impl_->dynamics.getNumCollisionObjects(); }
int PhysicsWorld::activePairCount() const { return int(impl_->pairs.size()); }

}  // namespace tb
