#pragma once
// Internals of the physics sources: the record behind each collider and rigid
// body, pose helpers and Bullet conversions. Included only by .cpp files of
// this folder, so nothing outside the engine sees Bullet.
#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Behaviour;
class Collider;
class Entity;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::detail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }

struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1.0f, 1.0f, 1.0f};
};
// Exact, so a pose written back and read again never counts as a move.
inline bool SamePose(const Pose& a, const Pose& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.position.z == b.position.z &&
           a.rotation.x == b.rotation.x && a.rotation.y == b.rotation.y && a.rotation.z == b.rotation.z &&
           a.rotation.w == b.rotation.w && a.scale.x == b.scale.x && a.scale.y == b.scale.y && a.scale.z == b.scale.z;
}
inline bool SameScale(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The pose of `t` in the unscaled frame of `base` (the world when null), whose
// own scale is baseScale; the same arithmetic as Transform's accessors, in one
// walk. `chain` hashes the entities walked (base excluded), so a change of
// hierarchy shows. False when base is not `t`'s entity or an ancestor.
bool PoseIn(const Transform& t, const Entity* base, const Vector3& baseScale, Pose& out, uint64_t& chain);
// The newest pose stamp of a transform and its ancestors.
uint64_t NewestPoseStamp(const Transform& t);

// The layer used for filtering (out-of-range layers count as 0).
int LayerOf(const Entity& e);

// Behaviours of one entity that receive contact reports, kept while the
// entity's components stay the same.
struct ReceiverCache {
    uint64_t signature = ~uint64_t{0};
    std::vector<Handle<Behaviour>> list;
    const std::vector<Handle<Behaviour>>& For(const Entity& e);
};

enum class RecKind : uint8_t { Collider, Body };

struct BodyRec;

struct Rec {
    explicit Rec(RecKind k) : kind(k) {}
    RecKind kind;
};

struct ColliderRec : Rec {
    ColliderRec() : Rec(RecKind::Collider) {}
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's, fixed for its life
    uint32_t serial = 0;
    size_t slot = 0;          // in the world's collider list
    BodyRec* body = nullptr;  // the body it moves with
    bool part = false;        // a solid part of body's compound (else its own object)
    int childIndex = -1;      // in body's compound, once built
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // own object only
    // shape data Bullet reads in place
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<float> heights;
    std::unique_ptr<btTriangleInfoMap> edges;  // smooths contacts across a mesh's inner edges
    Vector3 shapeScale{0.0f, 0.0f, 0.0f};      // the scale the shape was built for
    Vector3 shapeOffset;                       // shape origin in the collider's frame, scaled
    Pose pose;                                 // world pose (own object) or pose in the body's frame (part)
    uint64_t chain = 0;
    uint64_t seenStamp = 0;  // the newest pose stamp on its way to the root when its pose was last found in place
    int layer = 0;
    bool trigger = false;
    bool inWorld = false;
    bool resolve = true;  // look up its body again
    bool rebuild = true;  // build its shape (and object) again
    ReceiverCache receivers;
    uint32_t heardPass = 0;  // the contact pass that last asked whether it is heard
    bool heard = false;
};

struct BodyRec : Rec {
    BodyRec() : Rec(RecKind::Body) {}
    Rigidbody* rb = nullptr;
    size_t slot = 0;  // in the world's body list
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRec*> parts;       // solid colliders, in registration order
    std::vector<ColliderRec*> children;    // compound child index -> part
    std::vector<ColliderRec*> triggers;    // own objects moving with the body
    Vector3 com;                           // centre of mass in the entity's unscaled frame
    Pose pose;                             // the entity's world pose as last synchronised
    btVector3 approach{0.0f, 0.0f, 0.0f};  // velocity before the last step: how it met what it touches
    int layer = 0;
    bool inWorld = false;
    bool rebuild = true;
    bool hasSolid = false;
    bool kinematic = false;
    bool moveP = false;
    bool moveR = false;
    Vector3 movePosition;
    Quaternion moveRotation;
    ReceiverCache receivers;

    btTransform BodyTransform(const Vector3& position, const Quaternion& rotation) const {
        return btTransform(ToBt(rotation), ToBt(position + rotation * com));
    }
};

inline Rec* RecOf(const btCollisionObject* o) { return o ? static_cast<Rec*>(o->getUserPointer()) : nullptr; }

// Moves a body's entity and the body together, keeping its velocity.
void Teleport(BodyRec& b, const Vector3& position, const Quaternion& rotation);
// Takes the entity's current pose into the body at once.
void PullPose(BodyRec& b);

}  // namespace engine::detail
