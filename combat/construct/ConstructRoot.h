#pragma once
// The map root of a custom map: the scene object under which every placed
// object hangs, with the objects by type id and the map bound that every
// cell index uses. In a battle it also indexes the built objects by cell,
// slides in beside the entrance bridge and out beyond the exit bridge, keeps
// the materials textured in world space moving with it while it slides, and
// works out the map's box in world units.
//
// The root's lists refer to the objects; the root's entity tree owns them.
// The bridges hang beside the root (under its parent), so they stay put
// while it slides.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "combat/construct/BaseConstructBridge.h"
#include "combat/construct/XYZPos.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/TPosition.h"

namespace engine {
class World;
}

namespace game {

class ConstructObject;

class ConstructRoot : public TEngineBehaviour {
public:
    using ObjectList = std::vector<engine::Handle<ConstructObject>>;

    // Raised when a map has been built in a battle scene of the world (the
    // bush regions index the bushes then).
    static engine::Event<ConstructRoot&>& onBuildInGameScene(engine::World& world);

    // the map
    XZPos boundXZ{1, 1};  // (bx, bz) of every cell index
    bool Ready = false;   // the built map is complete and usable
    // type id -> placed objects in the order placed, types in the order first
    // received; a list stays when it empties
    std::vector<std::pair<std::string, ObjectList>> SceneObjs;
    std::map<int, engine::Handle<ConstructObject>> DicIntPosObj;  // cell index -> object, in battle

    // object store
    void PutObjectInRoot(ConstructObject& co);
    void RemoveObjectOutRoot(ConstructObject& co);
    // Calls OnRemoveAll on every IConstructRemoveAll of the root's own entity.
    void OnRemoveAll();
    // The list of a type; null when the root never received the type.
    ObjectList* ObjectsOf(std::string_view typeID);
    const ObjectList* ObjectsOf(std::string_view typeID) const;
    // Every placed object, in the order of SceneObjs.
    std::vector<ConstructObject*> AllObjects() const;
    size_t ObjectCount() const { return AllObjects().size(); }
    // The first placed object of the type; null when there is none.
    ConstructObject* FirstObjectOf(std::string_view typeID) const;

    // the battle
    static constexpr float ANI_OFFSET = 40;    // slide distance along the bridge's right axis
    static constexpr float ANI_DURATION = 2;   // seconds of a slide
    static constexpr float BOUND_EXTEND = 15;  // the box reaches this far beyond the map
    // template data: the resource paths of the bridges
    std::string entranceBridgeTemplate;
    std::string exitBridgeTemplate;
    engine::Handle<Construct_EntranceBridge> entranceBridge;
    engine::Handle<Construct_ExitBridge> exitBridge;
    // While the root slides, the shared materials named "..._wp" (textured
    // in world space) follow it.
    bool updateMat = false;
    std::vector<engine::Handle<engine::Material>> worldPosMatPool;
    engine::Handle<TPosition> tpos;  // the slide, made on first use
    bool isAnimateStateIn = true;
    std::function<void()> inCallBack;
    std::function<void()> outCallBack;
    engine::Vector3 BoundMin;
    engine::Vector3 BoundMax;

    // Indexes the placed objects by cell, with a slide gathers the
    // world-space materials, then raises onBuildInGameScene.
    void FinishBuildInGameScene(bool isAnimateRoot);
    // The box of every indexed object's cells, in world units, BOUND_EXTEND wider.
    void UpdateBound();
    // A point drawn uniformly in the map's own box (the bounds less BOUND_EXTEND).
    engine::Vector3 GetRandomPosition() const;
    // Slides the root in beside the entrance bridge so that the entrance cell
    // ends on it; inCB runs once when it has arrived.
    void AnimateIn(std::function<void()> inCB);
    // Slides the root 40 units back along the exit bridge's right axis.
    void AnimateOut(std::function<void()> outCB);
    void OnAnimateInFinished(bool forward);
    // The bridges, made from their templates at the root's position on first use.
    Construct_EntranceBridge* EntranceBrige();
    Construct_ExitBridge* ExitBrige();
    bool HasExitBridge() const { return static_cast<bool>(exitBridge); }

    void LateUpdate() override;
    void OnDestroy() override;

private:
    template <typename Bridge>
    Bridge* MakeBridge(const std::string& path, engine::Handle<Bridge>& bridge);
    engine::Subscription tweenSub_;
};

}  // namespace game
