/*
 * Runs rigid bodies, contact events and spatial queries for one World on top of Bullet. Add and
 * Remove keep records and mark what changed; a flush then finds each collider's body and builds
 * compounds for bodies and separate objects for triggers and static scenery. A step flushes, pulls
 * moved transforms into Bullet, simulates, pushes the results back, compares the touching pairs
 * with those of the step before and calls the behaviours on both sides. Queries flush first, then
 * run through Bullet callbacks that apply the layer and trigger rules.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsDetail.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/scene/SceneManager.h"

namespace engine {

using namespace detail;

namespace {

// Solid pairs this close still count as touching, so a body resting on the
// ground does not flicker between exit and enter while the solver settles it.
constexpr float kContactSlop = 0.01f;
// Bodies and separate objects all get this value. Bullet multiplies the two sides of a contact, so
// the friction in effect is 0.6 * 0.6 = 0.36.
constexpr float kFriction = 0.6f;
// Below these speeds for two seconds a body falls asleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Upper limit for a box's collision margin. It is lowered to the smallest half extent where boxes
// are made, since Bullet takes the margin out of the half size: a plate 0.02 thick gets 0.01.
constexpr float kMaxMargin = 0.04f;
// Smaller casts are rays.
constexpr float kTinyExtent = 1e-6f;

const Vector3 kOne{1.0f, 1.0f, 1.0f};

Vector3 Abs(const Vector3& v) { return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
float MaxAbs(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Bullet scales velocity by (1 - d)^step; drag asks for 1 / (1 + drag * step) per step.
float DampingFor(float drag, float step) {
    // Written as negated comparisons so that NaN is caught too; it gives no damping, as zero and
    // negative values do.
    if (!(drag > 0.0f) || !(step > 0.0f)) return 0.0f;
    // For drag 1 and step 0.02 this is 1 / 1.02 = 0.9804. Raised to 1 / 0.02 = 50 it is 0.3715, so
    // the damping is 0.6285, and Bullet's 0.3715^0.02 gives 0.9804 back.
    const double perStep = 1.0 / (1.0 + static_cast<double>(drag) * step);
    return static_cast<float>(std::clamp(1.0 - std::pow(perStep, 1.0 / step), 0.0, 1.0));
}

// One key for a pair in either order, with the smaller serial in the upper half: serials 7 and 3
// give (3 << 32) | 7 both ways.
uint64_t PairKey(uint32_t a, uint32_t b) { return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a; }

std::string Describe(const Component& c, const char* type) {
    return std::string(type) + " on '" + c.entity().name() + "'";
}

const char* KindName(Collider::Kind k) {
    switch (k) {
        case Collider::Kind::Box: return "BoxCollider";
        case Collider::Kind::Sphere: return "SphereCollider";
        case Collider::Kind::Capsule: return "CapsuleCollider";
        case Collider::Kind::Mesh: return "MeshCollider";
        case Collider::Kind::Terrain: return "TerrainCollider";
    }
    return "Collider";
}

// The shift needs a layer in 0..31; LayerOf and the range checks of the layer settings see to
// that.
bool LayerIn(uint32_t mask, int layer) { return ((mask >> layer) & 1u) != 0; }

// Called for contacts with meshes and terrain, which are always the manifold's
// second body: a shape sliding over the shared edge of two flat triangles
// would otherwise meet the edge and trip.
bool SmoothInnerEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int partId1, int index1) {
    // A mesh hands its triangles to the narrow phase one at a time, so w1 holds a triangle here.
    // The adjusting call wants the mesh side first, hence w1 before w0.
    if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
    return false;
}

}  // namespace

// ---- detail helpers

bool detail::PoseIn(const Transform& t, const Entity* base, const Vector3& baseScale, Pose& out, uint64_t& chain) {
    const Entity* own = &t.entity();
    if (!base && !own->parent()) {  // most scenery: a root in the world
        // The same value the loop below would give for one entity, (0 ^ address) * factor, so the
        // shortcut changes the cost and not the result.
        chain = (reinterpret_cast<uintptr_t>(own)) * 0x100000001b3ull;
        out.position = t.localPosition();
        out.rotation = t.localRotation();
        out.scale = Vector3::Scale(baseScale, t.localScale());
        return true;
    }
    constexpr int kShallow = 32;
    const Entity* shallow[kShallow];
    int n = 0;
    std::vector<const Entity*> deep;  // only for hierarchies deeper than kShallow
    chain = 0;
    // Walks from the entity up to base, or up to the root when base is null. With a base given,
    // running out of parents means it is not an ancestor; out is untouched then.
    for (const Entity* e = &t.entity(); e != base; e = e->parent()) {
        if (!e) return false;
        // Each round multiplies after mixing in the address, so the order of the entities counts
        // as well as their set.
        chain = (chain ^ reinterpret_cast<uintptr_t>(e)) * 0x100000001b3ull;
        if (n < kShallow) {
            shallow[n++] = e;
        } else {
            deep.push_back(e);
        }
    }
    Pose p;
    p.scale = baseScale;
    // One level from parent to child: the local position is scaled and turned by what was gathered
    // above it. With p at (10, 0, 0), no rotation and scale 2, a child at local (1, 0, 0) lands at
    // (12, 0, 0).
    auto apply = [&p](const Entity* e) {
        const Transform& tr = e->transform();
        p.position = p.position + p.rotation * Vector3::Scale(p.scale, tr.localPosition());
        p.rotation = p.rotation * tr.localRotation();
        p.scale = Vector3::Scale(p.scale, tr.localScale());
    };
    // The walk stored children before parents, but poses build up from the top, so both lists are
    // read backwards. deep holds the highest ancestors and goes first.
    for (auto it = deep.rbegin(); it != deep.rend(); ++it) apply(*it);
    for (int i = n - 1; i >= 0; --i) apply(shallow[i]);
    out = p;
    return true;
}

uint64_t detail::NewestPoseStamp(const Transform& t) {
    // Moving an ancestor moves everything below it, so the stamps up to the root all count. Pull
    // compares the maximum with a collider's seenStamp.
    uint64_t newest = t.poseStamp();
    for (const Entity* e = t.entity().parent(); e; e = e->parent())
        newest = std::max(newest, e->transform().poseStamp());
    return newest;
}

int detail::LayerOf(const Entity& e) {
    const int l = e.layer();
    return l >= 0 && l < LayerMask::kLayerCount ? l : 0;
}

const std::vector<Handle<Behaviour>>& ReceiverCache::For(const Entity& e) {
    // Hashes the component ids in their order. Index and generation both go in, so a component
    // that reuses the index of a destroyed one still changes the signature.
    uint64_t sig = 1469598103934665603ull;
    for (const auto& c : e.components()) {
        const ObjectId id = c->objectId();
        sig = (sig ^ ((uint64_t{id.index} << 32) | id.generation)) * 1099511628211ull;
    }
    if (sig != signature) {
        signature = sig;
        list.clear();
        for (const auto& c : e.components()) {
            auto* b = ComponentCast<Behaviour>(c.get());
            // Physics components are behaviours too but are not told of contacts. Leaving them out
            // gives an entity with nothing but colliders an empty list, which lets Collect drop
            // its pairs.
            if (!b || ComponentCast<Collider>(b) || ComponentCast<Rigidbody>(b) || ComponentCast<ConstantForce>(b))
                continue;
            list.emplace_back(b);
        }
    }
    return list;
}

void detail::Teleport(BodyRec& b, const Vector3& position, const Quaternion& rotation) {
    if (b.body) {
        const btTransform t = b.BodyTransform(position, rotation);
        b.body->setWorldTransform(t);
        // The interpolation pose goes along, so the jump is not taken for motion.
        b.body->setInterpolationWorldTransform(t);
        // Wakes a sleeping body, which would otherwise hang at its new place even with nothing
        // under it. Kinematic bodies are kept awake by ApplySettings.
        if (!b.kinematic) b.body->activate(true);
    }
    Transform& tr = b.rb->transform();
    tr.SetPositionAndRotation(position, rotation);
    uint64_t chain = 0;
    // Reads the pose back instead of storing the arguments: under a parent the transform works
    // with local values, and rounding can change the last digits. With the value as it reads back,
    // the next Pull finds no move.
    PoseIn(tr, nullptr, kOne, b.pose, chain);
}

void detail::PullPose(BodyRec& b) {
    if (!b.body) return;
    Pose p;
    uint64_t chain = 0;
    PoseIn(b.rb->transform(), nullptr, kOne, p, chain);
    // A change of scale is left to Pull, which has the shapes rebuilt; b.pose keeps the old scale
    // so that the difference is still seen there.
    if (SamePose(p, b.pose) || !SameScale(p.scale, b.pose.scale)) return;
    const btTransform t = b.BodyTransform(p.position, p.rotation);
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    b.pose = p;
}

// ---- the world's insides

struct PhysicsWorld::Impl {
    // Takes the place of Bullet's group and mask test, which is why objects are added with the
    // default group and a mask for everything. Bullet asks when two boxes begin to overlap and
    // keeps the answer while the pair lives.
    class PairFilter : public btOverlapFilterCallback {
    public:
        explicit PairFilter(const Impl& impl) : impl_(impl) {}
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl_.CanPair(RecOf(static_cast<const btCollisionObject*>(p0->m_clientObject)),
                                 RecOf(static_cast<const btCollisionObject*>(p1->m_clientObject)));
        }

    private:
        const Impl& impl_;
    };

    // One contact point, copied out of Bullet's manifold. A and B are the manifold's first and
    // second body, not the lower and higher serial.
    struct Sample {
        btVector3 onA;
        btVector3 onB;
        btVector3 normalOnB;  // from B towards A
        float distance;
        float impulse;
    };
    // The touching points of one collider pair within one manifold.
    struct Segment {
        uint64_t key;
        // first and count are a range in samples. One pair can own several segments, from several
        // manifolds or from points interleaved with those of another pair.
        uint32_t first;
        uint32_t count;
        ColliderRec* lo;  // the lower serial
        ColliderRec* hi;
        // Links serial order to manifold order; SendCollision needs it to pick the surface point
        // and the sign of the normal.
        bool loIsA;
        bool trigger;
        int manifold;
    };
    // What is remembered of a touching pair until the next step. It holds handles, because a
    // collider may be destroyed before its exit is reported.
    struct PairState {
        uint64_t key;
        Handle<Collider> lo;
        Handle<Collider> hi;
        bool trigger;
    };
    enum class Phase : uint8_t { Exit, Enter, Stay };
    // A message to send once all pairs are compared. segBegin and segEnd are a half-open range in
    // segments; exits have 0 and 0 and so carry no contact points.
    struct Report {
        Phase phase;
        bool trigger;
        Handle<Collider> lo;
        Handle<Collider> hi;
        uint32_t segBegin;
        uint32_t segEnd;
    };

    explicit Impl(PhysicsWorld& o)
        : owner(o), dispatcher(&config), dynamics(&dispatcher, &broadphase, &solver, &config), filter(*this) {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // A box on a large triangle gets one contact point per step; perturbed
        // extra points keep it from tipping into the ground while it slides.
        config.setConvexConvexMultipointIterations();
        // A global of Bullet's, shared by its worlds in this process. It is called for contacts of
        // objects with CF_CUSTOM_MATERIAL_CALLBACK, which RebuildObject sets for shapes with edge
        // data.
        gContactAddedCallback = SmoothInnerEdges;
        // Static scenery updates its box only when it moves.
        dynamics.setForceUpdateAllAabbs(false);
    }

    // The records are declared after dynamics and so are destroyed before it. Bullet's world walks
    // its object list when it goes, so the objects have to be taken out here first.
    ~Impl() {
        for (auto& c : colliders)
            if (c->inWorld) dynamics.removeCollisionObject(c->object.get());
        for (auto& b : bodies)
            if (b->inWorld) dynamics.removeRigidBody(b->body.get());
    }

    PhysicsWorld& owner;
    // The order of these members matters: dynamics is built from the four before it and is
    // destroyed before them.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics;
    PairFilter filter;
    btSphereShape placeholder{0.05f};  // the shape of a body without solid colliders
    // Bit n of ignore[m] is set when layers m and n pass through each other; both directions are
    // kept alike.
    uint32_t ignore[LayerMask::kLayerCount] = {};
    // Length of the last step. Bullet's damping value depends on it, so Step sets the damping
    // again when it changes.
    float step = 0.02f;
    // True while contact callbacks run. A step started then would clear the reports being walked.
    bool delivering = false;
    uint32_t contactPass = 0;

    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<ConstantForce*> forces;
    // Removed records live until the next flush: a compound may still point at their shapes.
    std::vector<std::unique_ptr<ColliderRec>> retiredColliders;
    std::vector<std::unique_ptr<BodyRec>> retiredBodies;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;

    std::vector<Sample> samples;
    std::vector<Segment> segments;
    // Touching pairs of the last step in ascending key order, as Merge needs them.
    std::vector<PairState> pairs;
    std::vector<PairState> nextPairs;
    std::vector<Report> reports;
    // Filled again for each side of a collision report, which saves allocations.
    Collision scratch;
    std::vector<Handle<Behaviour>> receiversA;
    std::vector<Handle<Behaviour>> receiversB;

    // ---- pair rules

    bool CanPair(const Rec* a, const Rec* b) const {
        if (!a || !b) return false;
        const BodyRec* ba = nullptr;
        const BodyRec* bb = nullptr;
        bool ta = false, tb = false;
        int la = 0, lb = 0;
        if (!Classify(a, ba, ta, la) || !Classify(b, bb, tb, lb)) return false;
        if (ba == bb) return false;  // the same body, or both static
        const bool da = ba && !ba->kinematic;
        const bool db = bb && !bb->kinematic;
        // Two solids that Bullet cannot push end here, such as a kinematic body and a wall. With a
        // trigger on either side the pair goes on, so a kinematic body still sets off a trigger.
        if (!ta && !tb && !da && !db) return false;
        if ((ba && !ba->rb->detectCollisions()) || (bb && !bb->rb->detectCollisions())) return false;
        return !LayerIn(ignore[la], lb);
    }

    // Reduces a record to the facts CanPair needs. A body without solid colliders gives false,
    // because its placeholder sphere must not touch anything.
    static bool Classify(const Rec* r, const BodyRec*& body, bool& trigger, int& layer) {
        if (r->kind == RecKind::Body) {
            const auto* b = static_cast<const BodyRec*>(r);
            body = b;
            trigger = false;
            layer = b->layer;
            return b->hasSolid;
        }
        const auto* c = static_cast<const ColliderRec*>(r);
        body = c->body;
        trigger = c->trigger;
        layer = c->layer;
        return true;
    }

    // Turns the index Bullet reports into a collider. For a body it is the compound child; for a
    // separate object it is ignored, as it may be a triangle number. Out of range gives null, and
    // the callers skip the hit.
    static ColliderRec* ColliderAt(Rec* r, int index) {
        if (!r) return nullptr;
        if (r->kind == RecKind::Collider) return static_cast<ColliderRec*>(r);
        auto* b = static_cast<BodyRec*>(r);
        return index >= 0 && static_cast<size_t>(index) < b->children.size() ? b->children[static_cast<size_t>(index)]
                                                                             : nullptr;
    }

    // Whether a query may look at this object at all (bodies check their parts later).
    static bool Queryable(const Rec* r, uint32_t mask, bool triggers) {
        if (!r) return false;
        if (r->kind == RecKind::Body) {
            const auto* b = static_cast<const BodyRec*>(r);
            // The layer cannot be judged here, since the parts of one body may sit on different
            // layers; Met tests the part that was hit.
            return b->hasSolid && b->rb->detectCollisions();
        }
        const auto* c = static_cast<const ColliderRec*>(r);
        if (c->trigger && !triggers) return false;
        if (c->body && !c->body->rb->detectCollisions()) return false;
        // Reads the entity's layer and not c.layer, so queries follow a change at once, while
        // collision pairs wait for the next Pull.
        return LayerIn(mask, LayerOf(c->collider->entity()));
    }

    // The collider a query met, when it passes the mask.
    static ColliderRec* Met(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info, uint32_t mask,
                            int& triangle) {
        Rec* r = RecOf(o);
        triangle = -1;
        if (!r) return nullptr;
        if (r->kind == RecKind::Collider) {
            if (info) triangle = info->m_triangleIndex;
            return static_cast<ColliderRec*>(r);
        }
        // For a compound Bullet stores part -1 and puts the child index in m_triangleIndex. That
        // number is no triangle, so triangle stays -1 for bodies.
        const int child = info && info->m_shapePart == -1 ? info->m_triangleIndex : -1;
        ColliderRec* c = ColliderAt(r, child);
        // The callers treat null as no hit, so a ray goes on to what lies behind a part on an
        // unwanted layer.
        if (!c || !LayerIn(mask, LayerOf(c->collider->entity()))) return nullptr;
        return c;
    }

    // ---- registration

    void RemoveCollider(ColliderRec& c) {
        // Comes first, because it marks a part's body for rebuilding; the old compound still holds
        // this shape.
        Detach(c);
        RemoveObject(c);
        // The last record fills the gap and gets its slot corrected: removing slot 1 of 4 moves
        // slot 3 to 1. Creation order is lost this way, so results are sorted by serial. The test
        // avoids moving the last record onto itself.
        const size_t slot = c.slot;
        std::unique_ptr<ColliderRec> gone = std::move(colliders[slot]);
        if (slot + 1 != colliders.size()) {
            colliders[slot] = std::move(colliders.back());
            colliders[slot]->slot = slot;
        }
        colliders.pop_back();
        retiredColliders.push_back(std::move(gone));
    }

    void RemoveBody(BodyRec& b) {
        // The colliders stay registered and look for another body at the next flush. Orphan leaves
        // these lists alone, since erasing from them would upset the loops; they are cleared right
        // after.
        for (ColliderRec* c : b.parts) Orphan(*c);
        for (ColliderRec* c : b.triggers) Orphan(*c);
        b.parts.clear();
        b.triggers.clear();
        b.children.clear();
        if (b.inWorld) dynamics.removeRigidBody(b.body.get());
        b.inWorld = false;
        const size_t slot = b.slot;
        std::unique_ptr<BodyRec> gone = std::move(bodies[slot]);
        if (slot + 1 != bodies.size()) {
            bodies[slot] = std::move(bodies.back());
            bodies[slot]->slot = slot;
        }
        bodies.pop_back();
        retiredBodies.push_back(std::move(gone));
    }

    // Sets rebuild itself, because Resolve returns early when it finds no other body above and
    // would then not ask for a separate object.
    static void Orphan(ColliderRec& c) {
        c.body = nullptr;
        c.part = false;
        c.childIndex = -1;
        c.resolve = true;
        c.rebuild = true;
    }

    // Leaves its body (as part or trigger).
    static void Detach(ColliderRec& c) {
        if (!c.body) return;
        if (c.part) {
            std::erase(c.body->parts, &c);
            // The compound has lost a child. A trigger has its own object, so its leaving does not
            // touch the body's shape.
            c.body->rebuild = true;
        } else {
            std::erase(c.body->triggers, &c);
        }
        c.body = nullptr;
        c.part = false;
        c.childIndex = -1;
    }

    void RemoveObject(ColliderRec& c) {
        if (c.inWorld) dynamics.removeCollisionObject(c.object.get());
        c.inWorld = false;
    }

    // ---- flush

    void Flush() {
        // The order matters: Resolve moves colliders between bodies and marks those bodies,
        // RebuildBody builds compounds with the shapes of their parts, and the last pass builds
        // the remaining objects. After that the compounds point at current shapes and the retired
        // ones can go.
        for (auto& c : colliders)
            if (c->resolve) Resolve(*c);
        for (auto& b : bodies)
            if (b->rebuild) RebuildBody(*b);
        for (auto& c : colliders)
            if (!c->part && c->rebuild) RebuildObject(*c);
        retiredColliders.clear();
        retiredBodies.clear();
        retiredShapes.clear();
    }

    static BodyRec* NearestBody(const Collider& c) {
        // The nearest registered Rigidbody wins, starting with the collider's own entity. One
        // without a record is passed over, so the collider joins the next body further up.
        for (const Entity* e = &c.entity(); e; e = e->parent())
            for (const auto& comp : e->components())
                if (auto* rb = ComponentCast<Rigidbody>(comp.get()); rb && rb->physicsRecord())
                    return rb->physicsRecord();
        return nullptr;
    }

    void Resolve(ColliderRec& c) {
        c.resolve = false;
        c.trigger = c.collider->isTrigger();
        c.layer = LayerOf(c.collider->entity());
        BodyRec* body = NearestBody(*c.collider);
        const bool part = body && !c.trigger;
        // Nothing changed hands. A collider without a body may still have switched its trigger
        // flag; ShapeChanged has set rebuild for that, and RebuildObject reads the new c.trigger.
        if (body == c.body && part == c.part) return;
        Detach(c);
        if (part) {
            // A part collides through the compound, so its own object must leave the world, or it
            // would be there twice.
            RemoveObject(c);
            if (c.object) c.object.reset();
        }
        c.body = body;
        c.part = part;
        if (body) {
            if (part) {
                body->parts.push_back(&c);
                body->rebuild = true;
            } else {
                body->triggers.push_back(&c);
            }
        }
        // The shape may have to be of another kind now: a triangle mesh, for example, becomes a
        // hull as a part.
        c.rebuild = true;
    }

    // Builds the Bullet shape for the collider at a world scale; false when it cannot be.
    bool BuildShape(ColliderRec& c, const Vector3& scale) {
        // A compound or object may still point at the old shape, so it is kept until the end of
        // the flush.
        if (c.shape) retiredShapes.push_back(std::move(c.shape));
        // Cleared even when the build fails below, so a separate object that cannot be built is
        // not tried again at each flush.
        c.rebuild = false;
        c.edges.reset();
        c.shapeScale = scale;
        c.shapeOffset = Vector3::zero;
        const Vector3 s = Abs(scale);
        const Collider& col = *c.collider;
        switch (col.kind()) {
            case Collider::Kind::Box: {
                const auto& box = static_cast<const BoxCollider&>(col);
                // Sizes use the absolute scale and offsets the signed one: at scale -2 a size of 1
                // gives 2, while a centre at 1 goes to -2.
                const Vector3 half = Abs(Vector3::Scale(box.size(), s)) * 0.5f;
                auto shape = std::make_unique<btBoxShape>(ToBt(half));
                shape->setMargin(std::min({kMaxMargin, half.x, half.y, half.z}));
                c.shapeOffset = Vector3::Scale(box.center(), scale);
                c.shape = std::move(shape);
                break;
            }
            case Collider::Kind::Sphere: {
                const auto& sphere = static_cast<const SphereCollider&>(col);
                // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 3,
                // 2) gives 1.5. The lower limit keeps the radius above zero.
                c.shape = std::make_unique<btSphereShape>(std::max(std::fabs(sphere.radius()) * MaxAbs(s), 1e-4f));
                c.shapeOffset = Vector3::Scale(sphere.center(), scale);
                break;
            }
            case Collider::Kind::Capsule: {
                const auto& capsule = static_cast<const CapsuleCollider&>(col);
                float r = 0.0f, h = 0.0f;
                capsule.ScaledDimensions(s, r, h);
                r = std::max(r, 1e-4f);
                // h includes the round ends, while Bullet wants the straight part: h 2 and r 0.5
                // leave 1. When h is below 2r nothing is left and the capsule is a sphere.
                const float cylinder = std::max(0.0f, h - 2.0f * r);
                if (capsule.direction() == 0) {
                    c.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
                } else if (capsule.direction() == 2) {
                    c.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
                } else {
                    c.shape = std::make_unique<btCapsuleShape>(r, cylinder);
                }
                c.shapeOffset = Vector3::Scale(capsule.center(), scale);
                break;
            }
            case Collider::Kind::Mesh: {
                const auto& mesh = static_cast<const MeshCollider&>(col);
                if (!mesh.valid()) return false;
                // A part becomes the hull of its vertices even when the mesh is not marked convex,
                // because Bullet's triangle mesh is made for objects that stay still. Hollows are
                // filled by this.
                if (mesh.convex() || c.part) {
                    auto hull = std::make_unique<btConvexHullShape>();
                    // The false puts off the bounding box, which is then computed once after the
                    // last point.
                    for (const Vector3& v : mesh.vertices()) hull->addPoint(ToBt(Vector3::Scale(v, scale)), false);
                    hull->recalcLocalAabb();
                    c.shape = std::move(hull);
                } else {
                    // The scale is baked into the vertices. Bullet keeps pointers into
                    // meshVertices and meshIndices, so both must stay unchanged while the shape is
                    // in use.
                    c.meshVertices.clear();
                    for (const Vector3& v : mesh.vertices()) {
                        const Vector3 w = Vector3::Scale(v, scale);
                        c.meshVertices.insert(c.meshVertices.end(), {w.x, w.y, w.z});
                    }
                    c.meshIndices = mesh.triangles();
                    c.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                        static_cast<int>(c.meshIndices.size() / 3), c.meshIndices.data(),
                        static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh.vertices().size()),
                        c.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
                    auto trimesh = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true, true);
                    // Records how neighbouring triangles meet, for SmoothInnerEdges. RebuildObject
                    // takes a non-null edges as the sign to switch that callback on.
                    c.edges = std::make_unique<btTriangleInfoMap>();
                    btGenerateInternalEdgeInfo(trimesh.get(), c.edges.get());
                    c.shape = std::move(trimesh);
                }
                break;
            }
            case Collider::Kind::Terrain: {
                const auto& terrain = static_cast<const TerrainCollider&>(col);
                if (!terrain.valid()) return false;
                // Returning false makes RebuildBody leave the terrain out of the compound; the
                // body's other parts are built as usual.
                if (c.part) {
                    Debug::LogError("physics: " + Describe(col, "TerrainCollider") +
                                    " cannot move with a rigid body; it takes no part");
                    return false;
                }
                const int res = terrain.resolution();
                const Vector3& size = terrain.size();
                c.heights.resize(terrain.heights().size());
                // size.y goes into the heights here and the world scale follows in
                // setLocalScaling, so each is applied once.
                for (size_t i = 0; i < c.heights.size(); ++i) c.heights[i] = terrain.heights()[i] * size.y;
                float lo = 0.0f, hi = 0.0f;
                terrain.HeightRange(lo, hi);
                if (hi - lo < 1e-4f) hi = lo + 1e-4f;  // a flat field still needs a height range
                auto field = std::make_unique<btHeightfieldTerrainShape>(res, res, c.heights.data(), lo, hi, 1, false);
                // Width of one cell as a share of the size: 5 samples span 4 cells, so a size of
                // 100 gives cells of 25.
                const float step = 1.0f / static_cast<float>(res - 1);
                field->setLocalScaling(btVector3(size.x * step * s.x, s.y, size.z * step * s.z));
                // Bullet centres the field on its box; the collider's origin is a corner.
                c.shapeOffset = Vector3::Scale(Vector3(size.x * 0.5f, (lo + hi) * 0.5f, size.z * 0.5f), s);
                c.edges = std::make_unique<btTriangleInfoMap>();
                btGenerateInternalEdgeInfo(field.get(), c.edges.get());
                c.shape = std::move(field);
                break;
            }
        }
        return c.shape != nullptr;
    }

    btTransform ObjectTransform(const ColliderRec& c) const {
        // shapeOffset is already scaled, so it is just turned by the pose and added.
        return btTransform(ToBt(c.pose.rotation), ToBt(c.pose.position + c.pose.rotation * c.shapeOffset));
    }

    static btTransform ChildTransform(const ColliderRec& c, const BodyRec& b) {
        // A compound's origin is the centre of mass, so com is taken off: a shape at height 2 with
        // com at 0.5 becomes a child at 1.5. BodyTransform adds com again.
        return btTransform(ToBt(c.pose.rotation), ToBt(c.pose.position + c.pose.rotation * c.shapeOffset - b.com));
    }

    void RebuildObject(ColliderRec& c) {
        c.rebuild = false;
        // Taken out before shape and flags change, so Bullet drops its old pairs; the object
        // enters again at the end with the new settings.
        RemoveObject(c);
        uint64_t chain = 0;
        PoseIn(c.collider->transform(), nullptr, kOne, c.pose, chain);
        c.chain = chain;
        if (!BuildShape(c, c.pose.scale)) {
            // Without an object inWorld stays false, and Pull and Push pass the collider by.
            c.object.reset();
            return;
        }
        if (!c.object) c.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *c.object;
        o.setCollisionShape(c.shape.get());
        // RecOf casts the pointer back to Rec, so it has to be stored as a Rec and not as a
        // ColliderRec.
        o.setUserPointer(static_cast<Rec*>(&c));
        // The object may come from an earlier build, so the flags decided below are cleared first.
        int flags = o.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (c.edges) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        // A volume moving with a body is kinematic to Bullet: awake, and swept along by us.
        flags |= c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        o.setCollisionFlags(flags);
        o.setFriction(kFriction);
        // Static scenery sleeps, so Bullet skips it when it updates boxes, and Pull updates a
        // moved one by hand. A volume moving with a body stays awake so that its box follows.
        o.forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        o.setWorldTransform(ObjectTransform(c));
        c.layer = LayerOf(c.collider->entity());
        dynamics.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        c.inWorld = true;
    }

    void RebuildBody(BodyRec& b) {
        b.rebuild = false;
        // The btRigidBody survives a rebuild and keeps its velocity; shape and mass are exchanged
        // while it is out of the world.
        if (b.inWorld) dynamics.removeRigidBody(b.body.get());
        b.inWorld = false;
        Rigidbody& rb = *b.rb;
        uint64_t chain = 0;
        PoseIn(rb.transform(), nullptr, kOne, b.pose, chain);
        b.layer = LayerOf(rb.entity());

        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
        b.children.clear();
        Vector3 weighted;
        float volume = 0.0f;
        for (ColliderRec* c : b.parts) {
            Pose rel;
            uint64_t ch = 0;
            // A part's pose is measured in the body's frame without scale, and the scale comes in
            // through b.pose.scale. False means the collider no longer sits below this body: it is
            // left out now and resolved at the next flush.
            if (!PoseIn(c->collider->transform(), &rb.entity(), b.pose.scale, rel, ch)) {
                c->resolve = true;
                owner.pending_ = true;
                continue;
            }
            c->pose = rel;
            c->chain = ch;
            // A shape is kept when neither its description nor its scale changed. A part that
            // cannot be built is skipped and the body goes on without it.
            if ((c->rebuild || !c->shape || !SameScale(c->shapeScale, rel.scale)) && !BuildShape(*c, rel.scale))
                continue;
            if (!c->shape) continue;
            btVector3 mn, mx;
            c->shape->getAabb(btTransform::getIdentity(), mn, mx);
            const btVector3 ext = mx - mn;
            // The shape's bounding box stands for its volume, and the minimum keeps a flat shape
            // from weighing nothing. Volume 1 at height 0 and volume 3 at height 4 put the centre
            // of mass at 12 / 4 = 3.
            const float v = std::max(ext.x() * ext.y() * ext.z(), 1e-9f);
            weighted += (rel.position + rel.rotation * c->shapeOffset) * v;
            volume += v;
            // The position in children must match the order of the addChildShape calls below;
            // ColliderAt depends on it.
            c->childIndex = static_cast<int>(b.children.size());
            b.children.push_back(c);
        }
        b.com = rb.hasExplicitCenterOfMass() ? rb.centerOfMass() : (volume > 0.0f ? weighted / volume : Vector3::zero);
        // A second loop, because each child's place depends on com, which is not settled until all
        // parts are weighed.
        for (ColliderRec* c : b.children) compound->addChildShape(ChildTransform(*c, b), c->shape.get());
        b.hasSolid = !b.children.empty();
        // Bullet needs a shape on the body even without solid colliders; the placeholder serves
        // for that.
        btCollisionShape* shape = b.hasSolid ? static_cast<btCollisionShape*>(compound.get()) : &placeholder;

        const bool created = !b.body;
        if (created) {
            // ApplySettings replaces mass and inertia further down. The null motion state means
            // that poses travel through Pull and Push instead.
            btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, shape);
            info.m_friction = kFriction;
            info.m_linearSleepingThreshold = kSleepLinear;
            info.m_angularSleepingThreshold = kSleepAngular;
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setUserPointer(static_cast<Rec*>(&b));
        } else {
            b.body->setCollisionShape(shape);
        }
        b.compound = std::move(compound);  // after the body points at the new one
        const btTransform t = b.BodyTransform(b.pose.position, b.pose.rotation);
        b.body->setWorldTransform(t);
        b.body->setInterpolationWorldTransform(t);
        // Has to come before addRigidBody, which gives the body the world's gravity unless the
        // flags set here forbid it.
        ApplySettings(b);
        // Velocities and sleep asked for before the body existed are handed over at creation. A
        // kinematic body leaves them with the component.
        if (created && !b.kinematic) TakePending(rb, *b.body);
        dynamics.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b.inWorld = true;
    }

    btVector3 Inertia(const BodyRec& b, float mass) const {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (b.hasSolid) {
            b.compound->calculateLocalInertia(mass, inertia);
        } else {
            // The small sphere supplies an inertia, so torque turns a body without colliders at a
            // finite rate.
            placeholder.calculateLocalInertia(mass, inertia);
        }
        return inertia;
    }

    void ApplySettings(BodyRec& b) {
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        float mass = rb.mass();
        if (!(mass > 0.0f) || !std::isfinite(mass)) mass = 1.0f;  // reported when the body was added
        b.kinematic = rb.isKinematic();
        // Read before setMassProps, which marks a body of mass zero as static. Writing these flags
        // back afterwards leaves a kinematic body marked kinematic and not static.
        const int flags =
            body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (b.kinematic) {
            body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setMassProps(mass, Inertia(b, mass));
            body.setCollisionFlags(flags);
            // A body that was kinematic may sleep again. It takes forceActivationState, since the
            // plain setter does not leave DISABLE_DEACTIVATION. Other states are kept, so changing
            // a setting does not wake a sleeping body.
            if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        }
        body.updateInertiaTensor();
        if (rb.useGravity() && !b.kinematic) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            // Comes after the mass, because Bullet turns the acceleration into a force with it at
            // once.
            body.setGravity(ToBt(owner.gravity_));
        } else {
            // The flag also stops Bullet's world from giving the body its own gravity when it is
            // added again.
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
        }
        body.setDamping(DampingFor(rb.drag(), step), DampingFor(rb.angularDrag(), step));
        if (rb.continuousCollision() && b.hasSolid) {
            btVector3 mn, mx;
            b.compound->getAabb(btTransform::getIdentity(), mn, mx);
            const btVector3 half = (mx - mn) * 0.5f;
            // The thinnest side decides. A body 0.2 thick has a half of 0.1, so a motion of more
            // than 0.05 in one step is swept, with a sphere of radius 0.05. A threshold of zero,
            // below, turns sweeping off.
            const float smallest = std::min({half.x(), half.y(), half.z()});
            body.setCcdMotionThreshold(smallest * 0.5f);
            body.setCcdSweptSphereRadius(smallest * 0.5f);
        } else {
            body.setCcdMotionThreshold(0.0f);
        }
    }

    // Bullet keeps a pair's filter verdict; re-entering makes it ask again.
    void Refilter(BodyRec& b) {
        if (b.inWorld) {
            dynamics.removeRigidBody(b.body.get());
            dynamics.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
        // Triggers are objects of their own, but CanPair judges them by this body too, so they
        // enter again with it.
        for (ColliderRec* c : b.triggers) Refilter(*c);
    }

    void Refilter(ColliderRec& c) {
        if (!c.inWorld) return;
        dynamics.removeCollisionObject(c.object.get());
        dynamics.addCollisionObject(c.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }

    void RefilterAll() {
        // A body brings its parts and triggers along, so the second loop takes the colliders
        // without a body and none is entered twice.
        for (auto& b : bodies) Refilter(*b);
        for (auto& c : colliders)
            if (!c->body) Refilter(*c);
    }

    // ---- one step

    void Step(float dt) {
        if (delivering) {
            Debug::LogError("physics: a step cannot run inside a contact callback; skipped");
            return;
        }
        // Bodies that are not built yet get their damping from ApplySettings, which reads the new
        // step.
        if (dt != step) {
            step = dt;
            for (auto& b : bodies)
                if (b->body)
                    b->body->setDamping(DampingFor(b->rb->drag(), step), DampingFor(b->rb->angularDrag(), step));
        }
        // Pull works on built bodies and objects, so waiting changes are built first.
        owner.Flush();
        Pull();
        ApplyConstantForces();
        // With zero substeps Bullet advances by dt in one go, without splitting the time or
        // interpolating.
        dynamics.stepSimulation(dt, 0);
        // Transforms are written before any contact callback runs, so a behaviour told of a
        // contact sees where the bodies are now.
        Push();
        Collect();
        Merge();
        Deliver();
    }

    // What the game moved since the last step.
    void Pull() {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            if (!b.body) continue;
            // A body collides by the layer of its own entity; the layers of its parts matter to
            // queries.
            const int layer = LayerOf(b.rb->entity());
            if (layer != b.layer) {
                b.layer = layer;
                Refilter(b);
            }
            Pose p;
            uint64_t chain = 0;
            PoseIn(b.rb->transform(), nullptr, kOne, p, chain);
            // The shapes depend on the scale, so the body waits for the flush at the end of Pull,
            // which reads the new pose as well.
            if (!SameScale(p.scale, b.pose.scale)) {
                b.rebuild = true;
                owner.pending_ = true;
                continue;
            }
            // A requested move wins over a transform changed by hand, separately for position and
            // rotation: when a rotation alone is asked for, the position is the transform's.
            if (b.moveP || b.moveR) {
                const Vector3 pos = b.moveP ? b.movePosition : p.position;
                const Quaternion rot = b.moveR ? b.moveRotation : p.rotation;
                // The request stays set for a kinematic body; Push moves the transform to the
                // target after the step and clears it.
                if (b.kinematic) {
                    // Only the target: Bullet derives the sweep's velocity from the last pose.
                    b.body->setWorldTransform(b.BodyTransform(pos, rot));
                } else {
                    b.moveP = b.moveR = false;
                    Teleport(b, pos, rot);
                }
            } else if (!SamePose(p, b.pose)) {
                const btTransform t = b.BodyTransform(p.position, p.rotation);
                b.body->setWorldTransform(t);
                // For a kinematic body the interpolation pose stays behind, so Bullet takes the
                // jump as motion and derives a velocity from it. A dynamic body just changes place
                // and is woken.
                if (!b.kinematic) {
                    b.body->setInterpolationWorldTransform(t);
                    b.body->activate(true);
                }
                b.pose = p;
            }
            // Taken before the solver changes it, because SendCollision wants the speed at which
            // bodies met and not the one after the bounce.
            b.approach = b.body->getLinearVelocity();
            bool moved = false;
            for (size_t i = 0; i < b.children.size(); ++i) {
                ColliderRec& c = *b.children[i];
                Pose rel;
                uint64_t ch = 0;
                // A collider on the body's own entity differs from the body's frame by the scale
                // alone, so the walk is saved.
                if (&c.collider->entity() == &b.rb->entity()) {
                    rel.scale = p.scale;
                } else if (!PoseIn(c.collider->transform(), &b.rb->entity(), p.scale, rel, ch) || ch != c.chain) {
                    // re-parented: it may belong to another body now, else the rebuild takes its new place
                    c.resolve = true;
                    b.rebuild = true;
                    owner.pending_ = true;
                    continue;
                }
                if (SamePose(rel, c.pose)) continue;
                if (!SameScale(rel.scale, c.shapeScale)) {
                    c.rebuild = true;
                    b.rebuild = true;
                    owner.pending_ = true;
                    continue;
                }
                c.pose = rel;
                // The false puts off the compound's bounding box until all children have moved.
                // The centre of mass stays where the last rebuild put it.
                b.compound->updateChildTransform(static_cast<int>(i), ChildTransform(c, b), false);
                moved = true;
            }
            if (moved) b.compound->recalculateLocalAabb();
        }
        for (auto& cp : colliders) {
            ColliderRec& c = *cp;
            if (c.part || !c.inWorld) continue;
            const int layer = LayerOf(c.collider->entity());
            if (layer != c.layer) {
                c.layer = layer;
                Refilter(c);
            }
            // Scenery that nothing moved (nor re-parented) since it was last
            // found in place keeps its pose, without a walk of poses.
            const uint64_t newest = NewestPoseStamp(*c.transform);
            if (newest <= c.seenStamp) continue;
            Pose p;
            uint64_t chain = 0;
            PoseIn(*c.transform, nullptr, kOne, p, chain);
            if (chain != c.chain) {
                c.chain = chain;
                c.resolve = true;  // re-parented: it may move with another body now
                owner.pending_ = true;
            }
            if (SamePose(p, c.pose)) {
                // The stamp is stored once the pose is known to be current, which lets the next
                // Pull skip this collider.
                c.seenStamp = newest;
                continue;
            }
            if (!SameScale(p.scale, c.shapeScale)) {
                // seenStamp is left alone here, so the collider is looked at again after its
                // rebuild.
                c.rebuild = true;
                owner.pending_ = true;
                continue;
            }
            c.pose = p;
            c.seenStamp = newest;
            c.object->setWorldTransform(ObjectTransform(c));
            // Static objects sleep, and Bullet does not update their boxes during a step. A volume
            // of a body is awake and gets its new box there.
            if (!c.body) dynamics.updateSingleAabb(c.object.get());
        }
        // Builds what was marked above, so the step that follows runs on the new shapes.
        owner.Flush();
    }

    void ApplyConstantForces() {
        for (ConstantForce* f : forces) {
            if (!f->isActiveAndEnabled()) continue;
            Rigidbody* rb = f->GetComponent<Rigidbody>();
            BodyRec* b = rb ? rb->physicsRecord() : nullptr;
            // The force acts on a dynamic body of the same entity; without one it has no effect.
            if (!b || !b->body || b->kinematic) continue;
            btRigidBody& body = *b->body;
            const btQuaternion q = body.getWorldTransform().getRotation();
            const btVector3 force = ToBt(f->force()) + quatRotate(q, ToBt(f->relativeForce()));
            const btVector3 torque = ToBt(f->torque()) + quatRotate(q, ToBt(f->relativeTorque()));
            // A zero sum must not reach activate, or an idle force would keep the body awake.
            if (force.isZero() && torque.isZero()) continue;
            // Bullet adds these up and clears them after the step, so they are applied anew each
            // time.
            body.applyCentralForce(force);
            body.applyTorque(torque);
            body.activate();
        }
    }

    // The bodies' new poses to their transforms.
    void Push() {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            if (!b.body) continue;
            Transform& tr = b.rb->transform();
            uint64_t chain = 0;
            // For a kinematic body the transform leads. It is written here when a move was
            // requested, with the missing half taken from the transform, and the request is then
            // done.
            if (b.kinematic) {
                if (b.moveP || b.moveR) {
                    tr.SetPositionAndRotation(b.moveP ? b.movePosition : tr.position(),
                                              b.moveR ? b.moveRotation : tr.rotation());
                    b.moveP = b.moveR = false;
                    PoseIn(tr, nullptr, kOne, b.pose, chain);
                }
                continue;
            }
            if (!b.body->isActive()) continue;
            const btTransform& t = b.body->getWorldTransform();
            const Quaternion rot = Quaternion::Normalize(FromBt(t.getRotation()));
            // Bullet's origin is the centre of mass, and subtracting the turned com reverses
            // BodyTransform: upright, with com at height 1 and the origin at height 5, the entity
            // is at 4.
            tr.SetPositionAndRotation(FromBt(t.getOrigin()) - rot * b.com, rot);
            // Read back as in Teleport, so the next Pull does not take the result for a move by
            // the game.
            PoseIn(tr, nullptr, kOne, b.pose, chain);
            // Its trigger volumes follow now, so queries between steps see them in place.
            for (ColliderRec* c : b.triggers) {
                if (!c->inWorld) continue;
                Pose p;
                PoseIn(c->collider->transform(), nullptr, kOne, p, chain);
                // Another scale needs a new shape, which is left to Pull.
                if (!SameScale(p.scale, c->shapeScale)) continue;
                c->pose = p;
                c->object->setWorldTransform(ObjectTransform(*c));
            }
        }
    }

    // ---- contacts

    // Whether any behaviour hears about this collider: one on its entity, or
    // on its body's entity when that is another one.
    // Asked once per contact pass: a collider touches several others.
    bool Heard(ColliderRec& c) const {
        if (c.heardPass == contactPass) return c.heard;
        c.heardPass = contactPass;
        const Entity& own = c.collider->entity();
        c.heard = !c.receivers.For(own).empty();
        if (!c.heard && c.body) {
            const Entity& body = c.body->rb->entity();
            c.heard = &body != &own && !c.body->receivers.For(body).empty();
        }
        return c.heard;
    }

    // A pair nobody hears about is left out: it has no samples, no state and
    // no reports, so scenery resting on scenery costs nothing past Bullet.
    // A listener added while it touches hears an enter on the next step.
    void Collect() {
        samples.clear();
        segments.clear();
        if (++contactPass == 0) contactPass = 1;  // 0 marks a collider never asked
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            Rec* r0 = RecOf(m->getBody0());
            Rec* r1 = RecOf(m->getBody1());
            if (!r0 || !r1) continue;
            uint64_t lastKey = 0;
            bool lastHeard = false, started = false;
            for (int j = 0; j < points; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                // Each point names the compound child on its side, so one manifold between two
                // bodies can hold points of several collider pairs.
                ColliderRec* c0 = ColliderAt(r0, pt.m_index0);
                ColliderRec* c1 = ColliderAt(r1, pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                const bool trigger = c0->trigger || c1->trigger;
                // A trigger has to be really touched, while solids get the slop: at distance 0.005
                // a solid pair counts and a trigger pair does not.
                if (pt.getDistance() > (trigger ? 0.0f : kContactSlop)) continue;
                const uint64_t key = PairKey(c0->serial, c1->serial);
                // A segment ends when the pair changes. Points of pairs P, P, Q, P give three
                // segments; the sort below brings the two of P together again.
                if (!started || key != lastKey) {
                    started = true;
                    lastKey = key;
                    lastHeard = Heard(*c0) || Heard(*c1);
                    if (lastHeard) {
                        const bool loIsA = c0->serial < c1->serial;
                        segments.push_back({key, static_cast<uint32_t>(samples.size()), 0, loIsA ? c0 : c1,
                                            loIsA ? c1 : c0, loIsA, trigger, i});
                    }
                }
                if (!lastHeard) continue;
                // lastHeard is true just when this pair opened the last segment, so back() belongs
                // to it.
                ++segments.back().count;
                samples.push_back({pt.getPositionWorldOnA(), pt.getPositionWorldOnB(), pt.m_normalWorldOnB,
                                   pt.getDistance(), pt.getAppliedImpulse()});
            }
        }
        // Merge needs ascending keys. first breaks ties, so the segments of one pair keep the
        // order in which they were found.
        std::sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) {
            return a.key != b.key ? a.key < b.key : a.first < b.first;
        });
    }

    // This step's touching pairs against the last step's: exits, enters, stays.
    void Merge() {
        reports.clear();
        nextPairs.clear();
        // Stands for a list that has run out. A real key cannot reach it, as that would take two
        // equal serials.
        constexpr uint64_t kEnd = std::numeric_limits<uint64_t>::max();
        size_t p = 0, s = 0;
        // Both lists ascend by key, so one pass compares them. Pairs {1-2, 1-5} from the last step
        // and {1-5, 3-4} from this one give an exit for 1-2, a stay for 1-5 and an enter for 3-4.
        while (p < pairs.size() || s < segments.size()) {
            const uint64_t pk = p < pairs.size() ? pairs[p].key : kEnd;
            const uint64_t sk = s < segments.size() ? segments[s].key : kEnd;
            if (pk < sk) {
                reports.push_back({Phase::Exit, pairs[p].trigger, pairs[p].lo, pairs[p].hi, 0, 0});
                ++p;
                continue;
            }
            // Gathers the segments of this pair, so it is reported once however many manifolds it
            // has.
            size_t end = s;
            while (end < segments.size() && segments[end].key == sk) ++end;
            const Segment& seg = segments[s];
            const bool trigger = seg.trigger;
            Handle<Collider> lo(seg.lo->collider);
            Handle<Collider> hi(seg.hi->collider);
            const auto first = static_cast<uint32_t>(s);
            const auto last = static_cast<uint32_t>(end);
            if (pk == sk && pairs[p].trigger == trigger) {
                reports.push_back({Phase::Stay, trigger, lo, hi, first, last});
            } else {
                // The pair kept touching but turned from solid to trigger or back: the old kind
                // gets its exit and the new kind its enter.
                if (pk == sk) reports.push_back({Phase::Exit, pairs[p].trigger, pairs[p].lo, pairs[p].hi, 0, 0});
                reports.push_back({Phase::Enter, trigger, lo, hi, first, last});
            }
            if (pk == sk) ++p;
            // Added in ascending order, so the list needs no sort before the next step.
            nextPairs.push_back({sk, lo, hi, trigger});
            s = end;
        }
        pairs.swap(nextPairs);
    }

    void Deliver() {
        delivering = true;
        // Three rounds, so exits go out before enters and enters before stays. A callback may
        // remove colliders, and a query in it may free their records, so from here on handles and
        // copied samples are used and not the record pointers in segments.
        for (Phase phase : {Phase::Exit, Phase::Enter, Phase::Stay})
            for (const Report& r : reports)
                if (r.phase == phase) DeliverReport(r);
        delivering = false;
    }

    // The behaviours that hear about a collider: its entity's, then its body's entity's.
    void Receivers(Collider& c, std::vector<Handle<Behaviour>>& out) {
        // The receivers are copied, since a callback may add or remove components and so change
        // the cached list while it is walked.
        out.clear();
        ColliderRec* rec = c.physicsRecord();
        // A collider that was already removed has no record. This local cache still finds the
        // behaviours of its own entity, so they can hear the exit.
        ReceiverCache unregistered;
        const auto& own = (rec ? rec->receivers : unregistered).For(c.entity());
        out.insert(out.end(), own.begin(), own.end());
        if (rec && rec->body && &rec->body->rb->entity() != &c.entity()) {
            const auto& body = rec->body->receivers.For(rec->body->rb->entity());
            out.insert(out.end(), body.begin(), body.end());
        }
    }

    template <typename F>
    static void Call(const std::vector<Handle<Behaviour>>& receivers, F&& hook) {
        for (const auto& h : receivers) {
            Behaviour* b = h.get();
            // Checked right before each call, because an earlier callback may have destroyed the
            // behaviour or switched off its entity. The behaviour's own enabled state is not
            // asked.
            if (!b || !b->entity().activeInHierarchy()) continue;
            Guarded([&] { hook(*b); });
        }
    }

    void DeliverReport(const Report& r) {
        if (r.trigger) {
            Collider* lo = r.lo.get();
            Collider* hi = r.hi.get();
            // Trigger callbacks take the other collider by reference, so when either one is gone
            // neither side is told.
            if (!lo || !hi) return;
            Receivers(*lo, receiversA);
            Receivers(*hi, receiversB);
            SendTrigger(receiversA, r.hi, r.phase);
            SendTrigger(receiversB, r.lo, r.phase);
            return;
        }
        Collider* lo = r.lo.get();
        Collider* hi = r.hi.get();
        receiversA.clear();
        receiversB.clear();
        // A collision goes on with one collider gone: the side that is left is still told, with an
        // empty transform if its partner has vanished. Both lists are made before the first
        // callback.
        if (lo) Receivers(*lo, receiversA);
        if (hi) Receivers(*hi, receiversB);
        if (r.lo) SendCollision(receiversA, r, true);
        if (r.hi) SendCollision(receiversB, r, false);
    }

    static void SendTrigger(const std::vector<Handle<Behaviour>>& receivers, const Handle<Collider>& other,
                            Phase phase) {
        Call(receivers, [&](Behaviour& b) {
            // Looked up again for each receiver, as the one before may have destroyed it.
            Collider* o = other.get();
            if (!o) return;
            switch (phase) {
                case Phase::Enter: b.OnTriggerEnter(*o); break;
                case Phase::Stay: b.OnTriggerStay(*o); break;
                case Phase::Exit: b.OnTriggerExit(*o); break;
            }
        });
    }

    static BodyRec* BodyOf(const Collider* c) {
        ColliderRec* rec = c ? c->physicsRecord() : nullptr;
        return rec ? rec->body : nullptr;
    }

    void SendCollision(const std::vector<Handle<Behaviour>>& receivers, const Report& r, bool selfIsLo) {
        if (receivers.empty()) return;
        const Handle<Collider>& self = selfIsLo ? r.lo : r.hi;
        const Handle<Collider>& other = selfIsLo ? r.hi : r.lo;
        // Receivers get a reference to this shared object. It is overwritten for the next report,
        // so data needed later has to be copied.
        Collision& col = scratch;
        col.contacts.clear();
        col.impulse = Vector3::zero;
        Collider* o = other.get();
        const BodyRec* otherBody = BodyOf(o);
        const BodyRec* selfBody = BodyOf(self.get());
        col.collider = other;
        col.rigidbody = otherBody ? otherBody->rb : nullptr;
        col.transform = otherBody ? &otherBody->rb->transform() : (o ? &o->transform() : nullptr);
        const btVector3 vo = otherBody ? otherBody->approach : btVector3(0.0f, 0.0f, 0.0f);
        const btVector3 vs = selfBody ? selfBody->approach : btVector3(0.0f, 0.0f, 0.0f);
        // Velocity of the other side as seen from self: falling at (0, -5, 0) onto static ground
        // gives (0, 5, 0). A side without a body counts as standing still.
        col.relativeVelocity = FromBt(vo - vs);
        for (uint32_t s = r.segBegin; s < r.segEnd; ++s) {
            const Segment& seg = segments[s];
            // Self is the manifold's A when the two flags agree: lo is A and self is lo, or lo is
            // B and self is hi.
            const bool selfIsA = seg.loIsA == selfIsLo;
            for (uint32_t k = seg.first; k < seg.first + seg.count; ++k) {
                const Sample& sm = samples[k];
                // Normals point from the other collider towards self, so Bullet's is turned round
                // when self is B. The point stored with it lies on the other's surface.
                const Vector3 n = selfIsA ? FromBt(sm.normalOnB) : -FromBt(sm.normalOnB);
                col.contacts.push_back({FromBt(selfIsA ? sm.onB : sm.onA), n, sm.distance, self, other});
                // Impulses add up along their normals: 2 and 3 straight up make (0, 5, 0).
                col.impulse += n * sm.impulse;
            }
        }
        Call(receivers, [&](Behaviour& b) {
            switch (r.phase) {
                case Phase::Enter: b.OnCollisionEnter(col); break;
                case Phase::Stay: b.OnCollisionStay(col); break;
                case Phase::Exit: b.OnCollisionExit(col); break;
            }
        });
    }

    // ---- queries

    // A ray up to this long is cast as asked; only a longer (or unbounded)
    // one is cut at the edge of the world's box, which costs a walk of the
    // broadphase for every ray.
    static constexpr float kExactRayLength = 1000.0f;
    // The cut also keeps infinity out of the end point, where infinity times a zero component
    // would be NaN.
    float RayLength(const btVector3& origin, float maxDistance) const {
        return maxDistance <= kExactRayLength ? maxDistance : std::min(maxDistance, Reach(origin));
    }

    // Distance to the farthest corner of the box around the world, plus 1. With a box from -10 to
    // 10 on each axis and an origin at (20, 0, 0) it is |(30, 10, 10)| + 1 = 34.2.
    float Reach(const btVector3& origin) const {
        btVector3 mn, mx;
        broadphase.getBroadphaseAabb(mn, mx);
        const btVector3 far((std::max)(std::fabs(origin.x() - mn.x()), std::fabs(origin.x() - mx.x())),
                            (std::max)(std::fabs(origin.y() - mn.y()), std::fabs(origin.y() - mx.y())),
                            (std::max)(std::fabs(origin.z() - mn.z()), std::fabs(origin.z() - mx.z())));
        return far.length() + 1.0f;
    }

    // Keeps the nearest accepted hit. Lowering m_closestHitFraction lets Bullet skip what lies
    // farther away, so it must not change for a hit that Met turns down.
    struct RayFilter : btCollisionWorld::RayResultCallback {
        RayFilter(uint32_t m, bool t) : mask(m), triggers(t) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Queryable(RecOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            int triangle = -1;
            ColliderRec* c = Met(r.m_collisionObject, r.m_localShapeInfo, mask, triangle);
            if (!c || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            met = c;
            tri = triangle;
            // The normal may come in the object's own frame; its basis then turns it to world
            // space.
            normal = normalInWorld ? r.m_hitNormalLocal
                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
        uint32_t mask;
        bool triggers;
        ColliderRec* met = nullptr;
        int tri = -1;
        btVector3 normal{0.0f, 0.0f, 0.0f};
    };

    // Leaves m_closestHitFraction at its start value, so farther hits are not cut off. A mesh can
    // add several hits, which RaycastAll reduces to one per collider.
    struct AllRayFilter : btCollisionWorld::RayResultCallback {
        struct Hit {
            ColliderRec* c;
            float fraction;
            btVector3 normal;
            int tri;
        };
        AllRayFilter(uint32_t m, bool t) : mask(m), triggers(t) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Queryable(RecOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            int triangle = -1;
            ColliderRec* c = Met(r.m_collisionObject, r.m_localShapeInfo, mask, triangle);
            if (!c) return m_closestHitFraction;
            m_collisionObject = r.m_collisionObject;
            const btVector3 n = normalInWorld
                                    ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            hits.push_back({c, r.m_hitFraction, n, triangle});
            return m_closestHitFraction;  // keep looking
        }
        uint32_t mask;
        bool triggers;
        std::vector<Hit> hits;
    };

    struct SweepFilter : btCollisionWorld::ConvexResultCallback {
        SweepFilter(uint32_t m, bool t) : mask(m), triggers(t) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Queryable(RecOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            // A shape that starts inside a collider does not report it.
            if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;
            int triangle = -1;
            ColliderRec* c = Met(r.m_hitCollisionObject, r.m_localShapeInfo, mask, triangle);
            if (!c || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            met = c;
            tri = triangle;
            // The point is taken as a world position as it stands; just the normal may need
            // turning.
            point = r.m_hitPointLocal;
            normal = normalInWorld ? r.m_hitNormalLocal
                                   : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
        uint32_t mask;
        bool triggers;
        ColliderRec* met = nullptr;
        int tri = -1;
        btVector3 point{0.0f, 0.0f, 0.0f};
        btVector3 normal{0.0f, 0.0f, 0.0f};
    };

    // Gathers the collider behind each contact with probe. The same collider can come up many
    // times; Overlap removes the repeats.
    struct OverlapFilter : btCollisionWorld::ContactResultCallback {
        OverlapFilter(const btCollisionObject& p, uint32_t m, bool t) : probe(p), mask(m), triggers(t) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Queryable(RecOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask, triggers);
        }
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // The probe can be on either side of a contact, so the other object and its index are
            // picked accordingly.
            const bool firstIsProbe = w0->getCollisionObject() == &probe;
            const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
            const int index = firstIsProbe ? index1 : index0;
            // Gives the index the form of a compound hit, with part -1, so that Met reads it as
            // the child index.
            btCollisionWorld::LocalShapeInfo info{-1, index};
            int triangle = -1;
            if (ColliderRec* c = Met(other, &info, mask, triangle)) found.push_back(c);
            return 0.0f;
        }
        const btCollisionObject& probe;
        uint32_t mask;
        bool triggers;
        std::vector<ColliderRec*> found;
    };

    static void Fill(RaycastHit& hit, ColliderRec& c, const btVector3& point, const btVector3& normal, float distance,
                     int triangle) {
        hit = RaycastHit{};
        hit.point = FromBt(point);
        hit.normal = FromBt(normal).normalized();
        hit.distance = distance;
        hit.collider = c.collider;
        Rigidbody* rb = c.body ? c.body->rb : nullptr;
        hit.rigidbody = rb;
        // With a body the transform is the body's and not that of the collider that was hit.
        hit.transform = rb ? &rb->transform() : &c.collider->transform();
        hit.triangleIndex = triangle;
    }

    bool Sweep(const btConvexShape& shape, const Vector3& origin, const Quaternion& orientation, const Vector3& dir,
               float maxDistance, float reachExtra, uint32_t mask, bool triggers, RaycastHit* hit) {
        // Cuts an unlimited sweep to a finite one. reachExtra makes up for the size of the shape,
        // which can still touch something when its centre is past the far corner.
        const float length = std::min(maxDistance, Reach(ToBt(origin)) + reachExtra);
        const btQuaternion q = ToBt(orientation);
        const btTransform from(q, ToBt(origin));
        const btTransform to(q, ToBt(origin + dir * length));
        SweepFilter cb(mask, triggers);
        dynamics.convexSweepTest(&shape, from, to, cb, 0.0f);
        if (!cb.met) return false;
        // The fraction counts along length and not maxDistance: 0.25 of a sweep of 200 is a
        // distance of 50.
        if (hit) Fill(*hit, *cb.met, cb.point, cb.normal, cb.m_closestHitFraction * length, cb.tri);
        return true;
    }

    void Overlap(btCollisionShape& shape, const Vector3& position, const Quaternion& orientation, uint32_t mask,
                 bool triggers, std::vector<Collider*>& out) {
        out.clear();
        // A temporary object that is not added to the world, so it takes no part in the
        // simulation.
        btCollisionObject probe;
        probe.setCollisionShape(&shape);
        probe.setWorldTransform(btTransform(ToBt(orientation), ToBt(position)));
        OverlapFilter cb(probe, mask, triggers);
        dynamics.contactTest(&probe, cb);
        // Gives creation order and puts repeats of one collider next to each other, as std::unique
        // needs.
        std::sort(cb.found.begin(), cb.found.end(),
                  [](const ColliderRec* a, const ColliderRec* b) { return a->serial < b->serial; });
        cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
        for (ColliderRec* c : cb.found) out.push_back(c->collider);
    }
};

// ---- PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(*this)) {
    impl_->step = static_cast<float>(world.time().fixedDeltaTime);
    // The handlers hold this, so the subscriptions must not outlive the object.
    stepSubscription_ = world.onPhysicsStep.Subscribe([this](float dt) { Simulate(dt); });
    // Opened before the SceneManager calls, which name no world.
    WorldScope scope(world);
    settingsSubscription_ =
        SceneManager::sceneSettings().Subscribe([this](const nlohmann::json& s) { ApplySceneSettings(s); });
    // A scene that is already active gets its settings applied here, as the subscription just
    // covers later ones.
    ApplySceneSettings(SceneManager::activeSceneSettings());
}

// Defined here because unique_ptr needs the complete Impl to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::ApplySceneSettings(const nlohmann::json& settings) {
    // Starts from the default, so a scene without a gravity entry does not keep the gravity of the
    // one before.
    Vector3 g = kDefaultGravity;
    if (settings.is_object() && settings.contains("gravity")) {
        try {
            g = settings["gravity"].get<Vector3>();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("scene settings: 'gravity' must be [x, y, z]; using the default (") + e.what() +
                            ")");
            g = kDefaultGravity;
        }
    }
    SetGravity(g);
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    if (!Finite(gravity)) {
        Debug::LogError("physics: gravity must be finite; kept the old value");
        return;
    }
    gravity_ = gravity;
    impl_->dynamics.setGravity(ToBt(gravity));
    // Bullet's own setter passes over sleeping bodies, so the bodies that use gravity are told one
    // by one.
    for (auto& b : impl_->bodies)
        if (b->body && !b->kinematic && b->rb->useGravity()) b->body->setGravity(ToBt(gravity));
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    const auto bad = [](int l) { return l < 0 || l >= LayerMask::kLayerCount; };
    if (bad(layer1) || bad(layer2)) {
        Debug::LogError("physics: layers " + std::to_string(layer1) + " and " + std::to_string(layer2) +
                        " must both be in 0..31; the collision rule is dropped");
        return;
    }
    // An unchanged rule stops here and saves RefilterAll, which takes the objects out of the world
    // and puts them back.
    if (GetIgnoreLayerCollision(layer1, layer2) == ignore) return;
    const uint32_t b1 = 1u << layer1, b2 = 1u << layer2;
    auto& m = impl_->ignore;
    // For layers 3 and 5 this changes bit 5 of m[3] and bit 3 of m[5], so CanPair may look at
    // either side.
    m[layer1] = ignore ? (m[layer1] | b2) : (m[layer1] & ~b2);
    m[layer2] = ignore ? (m[layer2] | b1) : (m[layer2] & ~b1);
    impl_->RefilterAll();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 >= LayerMask::kLayerCount || layer2 < 0 || layer2 >= LayerMask::kLayerCount) return false;
    return LayerIn(impl_->ignore[layer1], layer2);
}

void PhysicsWorld::Simulate(float step) {
    // NaN fails the first test as well. Such a step is dropped without a message.
    if (!(step > 0.0f) || !std::isfinite(step)) return;
    WorldScope scope(world_);
    // Raised before the step, so contact callbacks run with the new count.
    ++steps_;
    impl_->Step(step);
}

void PhysicsWorld::SyncTransforms() {
    // Pull skips what is not built, so the flush comes first. No time passes and no contacts are
    // reported.
    Flush();
    impl_->Pull();
}

void PhysicsWorld::FlushNow() {
    // Cleared before the work, because a rebuild can find a collider to resolve again and then
    // sets the mark for the next flush.
    pending_ = false;
    impl_->Flush();
}

void PhysicsWorld::TakePending(Rigidbody& rb, btRigidBody& body) {
    body.setLinearVelocity(ToBt(rb.pendingVelocity_));
    body.setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
    rb.pendingVelocity_ = rb.pendingAngularVelocity_ = Vector3::zero;
    // Sleep wins over the velocities taken just above. The plain setter is enough, since
    // RebuildBody calls this for bodies that are not kinematic.
    if (rb.pendingSleep_) {
        body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.setActivationState(ISLAND_SLEEPING);
        rb.pendingSleep_ = false;
    }
}

// registration

void PhysicsWorld::Add(Collider& collider) {
    if (collider.rec_) return;
    // Set even when the collider is turned down below, so ShapeChanged can add it once it is
    // usable.
    collider.world_ = this;
    if (!collider.HasShape()) return;
    const std::string problem = collider.Problem();
    if (!problem.empty()) {
        Debug::LogError("physics: " + Describe(collider, KindName(collider.kind())) + " " + problem +
                        "; it takes no part");
        return;
    }
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &collider;
    rec->transform = &collider.transform();
    // Taken from the collider and not from its place in the list, which changes as others are
    // removed.
    rec->serial = collider.serial_;
    rec->slot = impl_->colliders.size();
    collider.rec_ = rec.get();
    impl_->colliders.push_back(std::move(rec));
    // Bullet learns of the collider at the next flush, so several changes in a row cost one build.
    pending_ = true;
}

void PhysicsWorld::Remove(Collider& collider) {
    if (!collider.rec_) return;
    impl_->RemoveCollider(*collider.rec_);
    collider.rec_ = nullptr;
    pending_ = true;
}

void PhysicsWorld::ShapeChanged(Collider& collider) {
    if (!collider.rec_) {
        // An enabled collider dropped for a bad description may be usable now.
        if (collider.world_ == this && collider.isActiveAndEnabled()) Add(collider);
        return;
    }
    const std::string problem = collider.HasShape() ? collider.Problem() : std::string();
    // A missing shape is accepted in silence and a problem is logged. Either way the collider is
    // taken out, and a later change can bring it back.
    if (!problem.empty() || !collider.HasShape()) {
        if (!problem.empty())
            Debug::LogError("physics: " + Describe(collider, KindName(collider.kind())) + " " + problem +
                            "; it takes no part");
        Remove(collider);
        return;
    }
    ColliderRec& c = *collider.rec_;
    c.rebuild = true;
    c.resolve = true;  // the trigger flag may have changed
    // The object pass of a flush skips parts, so the body has to be marked for the new shape to be
    // built.
    if (c.part && c.body) c.body->rebuild = true;
    pending_ = true;
}

void PhysicsWorld::Add(Rigidbody& body) {
    if (body.rec_) return;
    body.world_ = this;
    // The comparison is negated to catch NaN. The correction is written to the component, so its
    // value and the simulated one agree.
    if (!(body.mass_ > 0.0f) || !std::isfinite(body.mass_)) {
        Debug::LogError("physics: " + Describe(body, "Rigidbody") + " has mass " + std::to_string(body.mass_) +
                        "; using 1");
        body.mass_ = 1.0f;
    }
    // Negative, NaN or infinite drag is replaced without a message.
    if (!(body.drag_ >= 0.0f) || !std::isfinite(body.drag_)) body.drag_ = 0.0f;
    if (!(body.angularDrag_ >= 0.0f) || !std::isfinite(body.angularDrag_)) body.angularDrag_ = 0.05f;
    auto rec = std::make_unique<BodyRec>();
    rec->rb = &body;
    rec->slot = impl_->bodies.size();
    body.rec_ = rec.get();
    impl_->bodies.push_back(std::move(rec));
    // This body may now be the nearest one for colliders below it. Those with a closer body find
    // that one again, and Resolve leaves them as they are.
    for (Collider* c : body.entity().GetComponentsInChildren<Collider>(true))
        if (c->rec_) c->rec_->resolve = true;
    pending_ = true;
}

void PhysicsWorld::Remove(Rigidbody& body) {
    if (!body.rec_) return;
    impl_->RemoveBody(*body.rec_);
    body.rec_ = nullptr;
    pending_ = true;
}

void PhysicsWorld::BodyChanged(Rigidbody& body, uint32_t what) {
    BodyRec* b = body.rec_;
    if (!b) return;
    // Children are placed relative to com, so moving it takes a new compound.
    if (what & kBodyCenterOfMass) {
        b->rebuild = true;
        pending_ = true;
    }
    if (!b->body) return;  // built with the current values
    impl_->ApplySettings(*b);
    // CanPair looks at both of these, and Bullet keeps its old answer until the objects enter
    // again.
    if (what & (kBodyKinematic | kBodyDetect)) impl_->Refilter(*b);
}

void PhysicsWorld::Add(ConstantForce& force) {
    // A force listed twice would act twice in each step.
    if (std::find(impl_->forces.begin(), impl_->forces.end(), &force) == impl_->forces.end())
        impl_->forces.push_back(&force);
}

void PhysicsWorld::Remove(ConstantForce& force) { std::erase(impl_->forces, &force); }

std::vector<Collider*> PhysicsWorld::Colliders() {
    Flush();
    std::vector<Collider*> out;
    // Colliders that are not built into the world are left out. A part has no object of its own,
    // so its child index counts instead.
    for (auto& c : impl_->colliders)
        if (c->inWorld || c->childIndex >= 0) out.push_back(c->collider);
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
    return out;
}

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }

// queries

namespace {
bool Direction(const Vector3& direction, Vector3& unit) {
    const float len = direction.magnitude();
    // A zero, NaN or infinite length gives no direction; unit is not written then and the query
    // finds nothing.
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    unit = direction / len;
    return true;
}
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                           QueryTriggerInteraction triggers, RaycastHit* hit) {
    Flush();
    Vector3 dir;
    if (!(maxDistance > 0.0f) || !Direction(direction, dir) || !Finite(origin)) return false;
    // Without objects there is nothing to hit and no box for Reach to measure.
    if (impl_->dynamics.getNumCollisionObjects() == 0) return false;
    const btVector3 from = ToBt(origin);
    const float length = impl_->RayLength(from, maxDistance);
    const btVector3 to = ToBt(origin + dir * length);
    Impl::RayFilter cb(layerMask, Resolve(triggers));
    impl_->dynamics.rayTest(from, to, cb);
    if (!cb.met) return false;
    // hit may be null when a yes or no is enough. A miss leaves it as it was.
    if (hit) {
        const float f = cb.m_closestHitFraction;
        Impl::Fill(*hit, *cb.met, from.lerp(to, f), cb.normal, f * length, cb.tri);
    }
    return true;
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                              QueryTriggerInteraction triggers, std::vector<RaycastHit>& out) {
    out.clear();
    Flush();
    Vector3 dir;
    if (!(maxDistance > 0.0f) || !Direction(direction, dir) || !Finite(origin)) return;
    if (impl_->dynamics.getNumCollisionObjects() == 0) return;
    const btVector3 from = ToBt(origin);
    const float length = impl_->RayLength(from, maxDistance);
    const btVector3 to = ToBt(origin + dir * length);
    Impl::AllRayFilter cb(layerMask, Resolve(triggers));
    impl_->dynamics.rayTest(from, to, cb);
    auto& hits = cb.hits;
    // one per collider, the nearest
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return a.c != b.c ? a.c->serial < b.c->serial : a.fraction < b.fraction;
    });
    // Sorted by collider and then fraction, each run begins with its nearest hit, and unique keeps
    // that one: P 0.2, P 0.6, Q 0.3 becomes P 0.2, Q 0.3. The next sort restores the order along
    // the ray.
    hits.erase(std::unique(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.c == b.c; }),
               hits.end());
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
    out.resize(hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
        Impl::Fill(out[i], *hits[i].c, from.lerp(to, hits[i].fraction), hits[i].normal, hits[i].fraction * length,
                   hits[i].tri);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                              uint32_t layerMask, QueryTriggerInteraction triggers, RaycastHit* hit) {
    // The negated test sends NaN and negative radii to the ray as well.
    if (!(radius > kTinyExtent)) return Raycast(origin, direction, maxDistance, layerMask, triggers, hit);
    Flush();
    Vector3 dir;
    if (!(maxDistance > 0.0f) || !Direction(direction, dir) || !Finite(origin) || !std::isfinite(radius)) return false;
    if (impl_->dynamics.getNumCollisionObjects() == 0) return false;
    const btSphereShape sphere(radius);
    return impl_->Sweep(sphere, origin, Quaternion::identity, dir, maxDistance, radius, layerMask, Resolve(triggers),
                        hit);
}

bool PhysicsWorld::BoxCast(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                           const Vector3& direction, float maxDistance, uint32_t layerMask,
                           QueryTriggerInteraction triggers, RaycastHit* hit) {
    const Vector3 half = Abs(halfExtents);
    // The largest half extent decides, so a flat plate is still swept as a box.
    if (!(MaxAbs(half) > kTinyExtent)) return Raycast(center, direction, maxDistance, layerMask, triggers, hit);
    Flush();
    Vector3 dir;
    if (!(maxDistance > 0.0f) || !Direction(direction, dir) || !Finite(center) || !Finite(half)) return false;
    if (impl_->dynamics.getNumCollisionObjects() == 0) return false;
    btBoxShape box(ToBt(half));
    box.setMargin(std::min({kMaxMargin, half.x, half.y, half.z}));
    // half.magnitude() is the distance from the centre to a corner, which covers the box in any
    // orientation.
    return impl_->Sweep(box, center, Quaternion::Normalize(orientation), dir, maxDistance, half.magnitude(), layerMask,
                        Resolve(triggers), hit);
}

void PhysicsWorld::OverlapSphere(const Vector3& position, float radius, uint32_t layerMask,
                                 QueryTriggerInteraction triggers, std::vector<Collider*>& out) {
    out.clear();
    Flush();
    if (!(radius >= 0.0f) || !std::isfinite(radius) || !Finite(position)) return;
    // A radius of zero asks about a point, which is tested as a tiny sphere.
    btSphereShape sphere(std::max(radius, 1e-4f));
    impl_->Overlap(sphere, position, Quaternion::identity, layerMask, Resolve(triggers), out);
}

void PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                              uint32_t layerMask, QueryTriggerInteraction triggers, std::vector<Collider*>& out) {
    out.clear();
    Flush();
    const Vector3 half = Abs(halfExtents);
    if (!Finite(center) || !Finite(half)) return;
    // Zero extents are raised to a tiny size so that a flat box still has a volume; the margin
    // follows the raised values.
    btBoxShape box(ToBt(Vector3::Max(half, Vector3(1e-4f, 1e-4f, 1e-4f))));
    box.setMargin(std::min({kMaxMargin, std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f)}));
    impl_->Overlap(box, center, Quaternion::Normalize(orientation), layerMask, Resolve(triggers), out);
}

bool PhysicsWorld::RaycastCollider(const Collider& collider, const Vector3& origin, const Vector3& direction,
                                   float maxDistance, RaycastHit& hit) {
    Flush();
    ColliderRec* c = collider.rec_;
    Vector3 dir;
    // Tests one shape directly, so layers, the trigger setting and detectCollisions play no part.
    if (!c || !c->shape || !(maxDistance > 0.0f) || !Direction(direction, dir)) return false;
    btTransform world;
    const btCollisionObject* object = nullptr;
    if (c->part && c->body && c->childIndex >= 0) {
        object = c->body->body.get();
        // A part has no world transform of its own in Bullet; the body's pose times the child
        // transform gives it.
        world = object->getWorldTransform() * c->body->compound->getChildTransform(c->childIndex);
    } else if (c->inWorld) {
        object = c->object.get();
        world = object->getWorldTransform();
    } else {
        return false;
    }
    const btVector3 from = ToBt(origin);
    btVector3 mn, mx;
    c->shape->getAabb(world, mn, mx);
    // Covers the whole bounding box, since no point of it is farther from a corner than the
    // diagonal. It also keeps an infinite maxDistance out of the end point.
    const float reach = (std::max)(from.distance(mn), from.distance(mx)) + (mx - mn).length() + 1.0f;
    const float length = std::min(maxDistance, reach);
    const btVector3 to = ToBt(origin + dir * length);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to),
                                    const_cast<btCollisionObject*>(object), c->shape.get(), world, cb);
    if (!cb.hasHit()) return false;
    // The callback used here keeps no triangle, so the index is -1 even for a mesh.
    Impl::Fill(hit, *c, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length, -1);
    return true;
}

}  // namespace engine
