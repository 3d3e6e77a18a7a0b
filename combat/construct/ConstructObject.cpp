/*
 * Places a map object on its grid cell, works out which cells it fills and moves it in and out of
 * a battle scene. MyRoot and the object's rotation must be set before the first InitPos, because
 * the offsets of the extra parts are measured once and then reused for each later placement. On
 * entering a battle the object takes one of two paths: a networked part goes to the root and the
 * server, or else a rigid body and its interpolation are made ready. Leaving the scene follows the
 * same split.
 */
#include "combat/construct/ConstructObject.h"

#include <algorithm>
#include <cmath>

#include "combat/construct/BaseConstructModule.h"
#include "combat/construct/ConstructRoot.h"
#include "combat/construct/ConstructTool.h"
#include "combat/hooks/CombatHooks.h"
#include "combat/physics/FloatObject.h"
#include "combat/physics/PositionInterpolation.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
namespace {

// Null both when the world has no server service and when the service is not active, so a caller
// that gets null leaves the network alone.
netcode::NetworkServer* ActiveServer(const engine::World& world) {
    auto* server = world.FindService<netcode::NetworkServer>();
    return server && server->active() ? server : nullptr;
}

}  // namespace

// placement

void ConstructObject::InitPos(const XYZPos& p) {
    pos = p;
    transform().SetLocalPosition({static_cast<float>(RECT_WIDTH * p.x), static_cast<float>(RECT_HEIGHT * p.y),
                                  static_cast<float>(RECT_WIDTH * p.z)});
    InitLocalPos();
    Poses.clear();
    Poses.push_back(p);
    // Two parts may fall in one cell, and a part less than a cell away gives offset (0, 0, 0), so
    // a cell already listed is skipped and Poses holds no duplicates.
    for (const auto& [part, offset] : dicExtraLocalPos) {
        const XYZPos cell = p + offset;
        if (std::find(Poses.begin(), Poses.end(), cell) == Poses.end()) Poses.push_back(cell);
    }
}

void ConstructObject::InitLocalPos() {
    // A recycled object that is placed again keeps its first offsets; turning it after this point
    // would leave them wrong.
    if (inited) return;
    inited = true;
    // Worked out in the root's axes, after the object has been turned, so the
    // offsets hold for its rotation wherever the root itself stands.
    const ConstructRoot* root = MyRoot.get();
    const auto inRoot = [root](const engine::Vector3& world) {
        return root ? root->transform().InverseTransformPoint(world) : world;
    };
    const engine::Vector3 own = inRoot(transform().position());
    dicExtraLocalPos.clear();
    for (const auto& part : extraCompositeTrans) {
        if (!part) continue;
        engine::Vector3 d = inRoot(part->position()) - own;
        // A nudge outwards, so that an offset of exactly one cell never falls short.
        d = d + d.normalized() * 0.1f;
        // Truncation goes towards zero, which treats both directions alike: with a width of 3, a
        // part at +3 is nudged to 3.1 and gives 1, and one at -3 gives -1, where rounding down
        // would give -2.
        const XYZPos offset{static_cast<int>(std::trunc(d.x / RECT_WIDTH)),
                            static_cast<int>(std::trunc(d.y / RECT_HEIGHT)),
                            static_cast<int>(std::trunc(d.z / RECT_WIDTH))};
        dicExtraLocalPos.emplace_back(part, offset);
    }
}

// With bound (10, 8), cell x 2, y 1, z 3 has index 2 + 10 * (3 + 8 * 1) = 112. Without a root the
// bound is 1 x 1 and the index is just x + y + z, so different cells can share it.
int ConstructObject::IntPos() const { return ConstructTool::IndexOfCell(pos, MyRoot ? MyRoot->boundXZ : XZPos{1, 1}); }

bool ConstructObject::InGameScene() const { return BaseConstructModule::DesignScene(entity().world()) == nullptr; }

// hooks

void ConstructObject::OnPutInScene() {
    if (!InGameScene()) return;
    if (netcode::NetworkIdentity* part = SubNetObject.get()) {
        // Every client receives the part from the server.
        if (ConstructRoot* root = MyRoot.get()) part->transform().SetParent(&root->transform(), true);
        if (netcode::NetworkServer* server = ActiveServer(entity().world())) server->Spawn(part->entity());
        return;
    }
    if (engine::Rigidbody* body = entity().GetComponentInChildren<engine::Rigidbody>()) {
        // The first run records the local pose of a body on a child entity, and later runs put the
        // body back there and stop it, so a reused object does not start where physics left it. A
        // body on the object's own entity is not recorded, since its pose is the placement that
        // InitPos sets.
        if (needRecoverRigidBody) {
            body->transform().SetLocalPosition(rigidBodyPos);
            body->transform().SetLocalRotation(rigidBodyRot);
            body->SetVelocity(engine::Vector3::zero);
            body->SetAngularVelocity(engine::Vector3::zero);
        } else if (&body->entity() != &entity()) {
            rigidBodyPos = body->transform().localPosition();
            rigidBodyRot = body->transform().localRotation();
            needRecoverRigidBody = true;
        }
    }
    if (auto* interpolation = entity().GetComponentInChildren<PositionInterpolation>()) interpolation->InitStart();
}

void ConstructObject::OnGetOutScene() {
    if (!InGameScene()) return;
    if (SubNetObject) {
        // Every client loses the part; the object goes with it. The second
        // run of the hook finds the part gone and does nothing more.
        netcode::NetworkIdentity* part = SubNetObject.get();
        SubNetObject.Reset();
        // A netId of 0 means the part was not spawned, so it is destroyed locally. The part needs
        // its own destruction because OnPutInScene moved it under the root, out of this object's
        // tree.
        if (netcode::NetworkServer* server = ActiveServer(entity().world()); server && part->netId() != 0) {
            server->Destroy(part->entity());
        } else {
            engine::Object::Destroy(&part->entity());
        }
        engine::Object::Destroy(&entity());
        return;
    }
    if (auto* floating = entity().GetComponentInChildren<FloatObject>(true)) floating->ReInitFloatObject();
}

// the root's slide

void ConstructObject::OnRootAnimateInFinished() {
    // The start position is read from the object once the root has arrived; taken earlier, it
    // would be a point along the slide.
    netcode::NetworkIdentity* part = SubNetObject.get();
    if (!part) return;
    if (const auto& setStart = CombatHooks::Registry().setTankStartPosition)
        setStart(part->entity(), transform().position());
}

void ConstructObject::OnRootStartAnimation() {
    if (netcode::NetworkIdentity* part = SubNetObject.get()) part->transform().SetParent(&transform(), true);
}

// Registers template data only. Occupied cells, root, networked part and recovery pose are worked
// out or set at run time.
void RegisterConstructObjectTypes() {
    engine::ComponentRegistry::Register<BaseConstructObject>("BaseConstructObject")
        .Field("pos", &BaseConstructObject::pos);
    engine::ComponentRegistry::Register<ConstructObject>("ConstructObject")
        .Inherits<BaseConstructObject>()
        .Field("title", &ConstructObject::title)
        .Field("isUnique", &ConstructObject::isUnique)
        .Field("canRotate", &ConstructObject::canRotate)
        .Field("singleMode", &ConstructObject::singleMode)
        .Field("pveMode", &ConstructObject::pveMode)
        .Field("pvpMode", &ConstructObject::pvpMode)
        .Field("version", &ConstructObject::version)
        .Field("TypeID", &ConstructObject::TypeID)
        .Field("extraCompositeTrans", &ConstructObject::extraCompositeTrans);
}

}  // namespace game
