#pragma once
// Builds an entity tree from a JSON description ("Name", "Components" with
// "TypeName"/"TypeJson", "Children") and then initialises its actors.
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class TNodeSturctCreator : public TEngineBehaviour {
public:
    static engine::Handle<engine::Entity> rootNode;

    void Start() override { Create("ActorConfig"); }
    // Null, with an error line, when the asset or the description is faulty;
    // nothing of a faulty description stays built.
    engine::Entity* Create(std::string_view configFileName);
    static engine::Entity* CreatEntityStructByJsonData(const nlohmann::json& node);
    static const engine::ComponentType* GetType(std::string_view TypeName);

private:
    static engine::Entity* Build(const nlohmann::json& node);
};

}  // namespace game
