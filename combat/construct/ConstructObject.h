#pragma once
// An object of a custom map: a block, a bush, water, a start point, the
// entrance or exit, a wormhole, a bulletin board, a pickup or a body with a
// networked part. Every template of the map catalogue carries one on its
// root. It knows the cells it occupies (its own and those of
// its extra parts, worked out in map axes once it is turned), whether it
// keeps data in the map record, and what it does when the map builder puts
// it into a battle scene or takes it out; in the editor its hooks do nothing.
//
// The builder (BaseConstructModule) makes, places and recycles these; the
// take-out hook runs twice for one removal (while recycled and at the end
// of the batch), so it is written to change nothing the second time.
// Subclasses in higher layers (wormholes, boards, the exit) register with
// Inherits<ConstructObject>().
#include <string>
#include <utility>
#include <vector>

#include "combat/construct/BaseConstructObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace netcode {
class NetworkIdentity;
}

namespace game {

class ConstructRoot;

class ConstructObject : public BaseConstructObject {
public:
    // template data
    std::string title;  // palette label
    bool isUnique = false;
    bool canRotate = false;  // placed as raw id "_" 0..3
    bool singleMode = false;
    bool pveMode = false;
    bool pvpMode = false;
    int version = 0;  // the highest one used becomes the record's mapVersion

    // placement
    std::string TypeID;  // type id it was built under (raw id, rotation suffix if any)
    std::vector<engine::Handle<engine::Transform>> extraCompositeTrans;  // parts standing in other cells
    std::vector<std::pair<engine::Handle<engine::Transform>, XYZPos>> dicExtraLocalPos;  // cell offset per part
    std::vector<XYZPos> Poses;  // every occupied cell, its own first
    engine::Handle<ConstructRoot> MyRoot;
    engine::Handle<netcode::NetworkIdentity> SubNetObject;  // networked part in a battle scene

    // rigid-body recovery
    bool inited = false;  // extra-part offsets worked out
    bool needRecoverRigidBody = false;
    engine::Vector3 rigidBodyPos;  // local pose of the rigid body below the object
    engine::Quaternion rigidBodyRot;

    // saved data and editing (overridden by the objects that keep data)
    virtual bool NeedSaveData() const { return false; }
    virtual bool OpenEdit() { return false; }
    // The put-in and take-out hooks; both act in battle scenes only.
    virtual void OnPutInScene();
    virtual void OnGetOutScene();
    virtual std::string SaveData() { return ""; }
    virtual void ReadData(const std::string& info) { (void)info; }

    // Places the object on cell p of its root: local position (3x, 2y, 3z),
    // extra-part offsets once, then the occupied cells.
    void InitPos(const XYZPos& p);
    void InitLocalPos();
    // p.x + bx * (p.z + bz * p.y) with the root's bound (bx, bz).
    int IntPos() const;
    // No editor scene in this object's world.
    bool InGameScene() const;
    bool InDesignScene() const { return !InGameScene(); }

    // the root's slide
    void OnRootAnimateInFinished();
    void OnRootStartAnimation();
    void OnRootFinishAnimation() {}
};

}  // namespace game
