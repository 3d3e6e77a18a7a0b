#pragma once
// Builds an entity tree from a JSON description ("Name", "Components" with
// "TypeName"/"TypeJson", "Children") and then initialises its actors.
#include <functional>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/tools/TNode.h"

namespace game {

class TNodeSturctCreator : public TEngineBehaviour {
public:
    // The root last built in the current world.
    static engine::Handle<engine::Entity>& rootNode();

    void Start() override { Create("ActorConfig"); }
    // Null, with an error line, when the asset or the description is faulty;
    // nothing of a faulty description stays built.
    engine::Entity* Create(std::string_view configFileName);
    static engine::Entity* CreatEntityStructByJsonData(const nlohmann::json& node);
    static const engine::ComponentType* GetType(std::string_view TypeName);

    // Plain-tree components are made by name from their field text.
    using TNodeFactory = std::function<std::unique_ptr<TNodeComponent>(const nlohmann::json& fields)>;
    static void RegisterTNodeType(std::string name, TNodeFactory make);
    static std::unique_ptr<TNode> CreatTNodeStructByJsonData(const nlohmann::json& node);

private:
    static engine::Entity* Build(const nlohmann::json& node);
    static std::unique_ptr<TNode> BuildTNode(const nlohmann::json& node);
};

}  // namespace game
