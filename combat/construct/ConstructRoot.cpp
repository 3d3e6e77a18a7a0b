#include "combat/construct/ConstructRoot.h"

#include <algorithm>

#include "combat/construct/ConstructObject.h"
#include "combat/construct/IConstructRemoveAll.h"
#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

engine::Event<ConstructRoot&>& ConstructRoot::onBuildInGameScene(engine::World& world) {
    return engine::WorldLocal<engine::Event<ConstructRoot&>, struct ConstructRootBuiltTag>::In(world);
}

void ConstructRoot::PutObjectInRoot(ConstructObject& co) {
    if (ObjectList* list = ObjectsOf(co.TypeID)) {
        list->emplace_back(&co);
        return;
    }
    SceneObjs.emplace_back(co.TypeID, ObjectList{&co});
}

void ConstructRoot::RemoveObjectOutRoot(ConstructObject& co) {
    ObjectList* list = ObjectsOf(co.TypeID);
    if (!list) return;
    const auto it = std::find(list->begin(), list->end(), &co);
    if (it != list->end()) list->erase(it);
}

void ConstructRoot::OnRemoveAll() {
    for (const auto& c : entity().components())
        if (auto* r = dynamic_cast<IConstructRemoveAll*>(c.get())) r->OnRemoveAll();
}

ConstructRoot::ObjectList* ConstructRoot::ObjectsOf(std::string_view typeID) {
    for (auto& [type, list] : SceneObjs)
        if (type == typeID) return &list;
    return nullptr;
}

const ConstructRoot::ObjectList* ConstructRoot::ObjectsOf(std::string_view typeID) const {
    for (const auto& [type, list] : SceneObjs)
        if (type == typeID) return &list;
    return nullptr;
}

std::vector<ConstructObject*> ConstructRoot::AllObjects() const {
    std::vector<ConstructObject*> out;
    for (const auto& [type, list] : SceneObjs)
        for (const auto& h : list)
            if (ConstructObject* co = h.get()) out.push_back(co);
    return out;
}

void RegisterConstructRootTypes() {
    engine::ComponentRegistry::Register<ConstructRoot>("ConstructRoot").Field("boundXZ", &ConstructRoot::boundXZ);
}

}  // namespace game
