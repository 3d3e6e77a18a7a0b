#pragma once
// The map root of a custom map: the scene object under which every placed
// object hangs, with the objects by type id and the map bound that every
// cell index uses. The battle operations (bridges, bounds in
// world units, the slide in and out) belong to the battle's builder.
//
// The root's lists refer to the objects; the root's entity tree owns them.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "combat/construct/XYZPos.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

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
};

}  // namespace game
