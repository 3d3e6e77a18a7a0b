/*
 * Turns a JSON description into live objects in one of two forms: engine entities, whose component
 * types come from the engine's registry, or plain TNode trees, whose components come from
 * factories registered here by name. Both builders recurse over the children and throw on a faulty
 * description; the public wrappers turn a standard exception into an error line and null. Create
 * runs the whole entity path: load the asset, parse it, build the tree, record the root for the
 * world, then initialise the actors.
 */
#include "framework/tools/TNodeSturctCreator.h"

#include <map>
#include <stdexcept>
#include <string>

#include "engine/app/OutsideJson.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/WorldLocal.h"
#include "engine/resources/Resources.h"
#include "framework/core/Actor.h"
#include "framework/tools/ResLoader.h"

namespace game {

namespace {
using RootNode = engine::WorldLocal<engine::Handle<engine::Entity>, TNodeSturctCreator>;
}  // namespace

engine::Handle<engine::Entity>& TNodeSturctCreator::rootNode() { return RootNode::Current(); }

const engine::ComponentType* TNodeSturctCreator::GetType(std::string_view TypeName) {
    return engine::ComponentRegistry::Find(TypeName);
}

// Gives null only when the node is not an object; other faults leave as exceptions once this
// level's entity has been destroyed.
engine::Entity* TNodeSturctCreator::Build(const nlohmann::json& node) {
    if (!node.is_object()) return nullptr;
    auto* e = engine::Entity::Create(node.at("Name").get<std::string>());
    // Watches the entity so that the catch block destroys it only if it still exists.
    engine::Handle<engine::Entity> guard = e;
    try {
        // at() throws on a missing key, so even a leaf without components must carry "Components"
        // and "Children", for example as empty arrays.
        for (const auto& c : node.at("Components")) {
            const auto typeName = c.at("TypeName").get<std::string>();
            // The fields are JSON text inside a JSON string, which is why they are parsed a second
            // time below.
            const auto typeJson = c.at("TypeJson").get<std::string>();
            if (const auto& log = DLoger::S()) log->L(typeJson + " " + typeName);
            const auto* type = GetType(typeName);
            if (!type) throw std::runtime_error("无此组件类型：" + typeName);
            auto* comp = type->add(*e);
            if (comp) engine::ComponentRegistry::FromJsonOverwrite(*comp, nlohmann::json::parse(typeJson));
        }
        for (const auto& child : node.at("Children")) {
            // The child's subtree is complete before it is attached. A failing child cleans up
            // after itself and rethrows, so each level above does the same in turn.
            auto* sub = Build(child);
            if (!sub) throw std::runtime_error("子节点不是对象");
            sub->transform().SetParent(&e->transform());
        }
    } catch (...) {
        if (auto* built = guard.get()) engine::Object::DestroyImmediate(built);
        throw;
    }
    return e;
}

engine::Entity* TNodeSturctCreator::CreatEntityStructByJsonData(const nlohmann::json& node) {
    try {
        return Build(node);
    } catch (const std::exception& ex) {
        DLoger::LError(std::string("节点构建失败：") + ex.what());
        return nullptr;
    }
}

namespace {
std::map<std::string, TNodeSturctCreator::TNodeFactory, std::less<>>& TNodeTypes() {
    // Built on first use, so a registration made during static initialisation elsewhere finds the
    // map ready.
    static std::map<std::string, TNodeSturctCreator::TNodeFactory, std::less<>> types;
    return types;
}
}  // namespace

void TNodeSturctCreator::RegisterTNodeType(std::string name, TNodeFactory make) {
    // Registering a name again replaces its earlier factory.
    TNodeTypes()[std::move(name)] = std::move(make);
}

std::unique_ptr<TNode> TNodeSturctCreator::BuildTNode(const nlohmann::json& node) {
    if (!node.is_object()) throw std::runtime_error("节点不是对象");
    // No catch block is needed as in Build: the unique_ptr frees the partial tree when an
    // exception passes.
    auto t = std::make_unique<TNode>(node.at("Name").get<std::string>());
    for (const auto& c : node.at("Components")) {
        const auto typeName = c.at("TypeName").get<std::string>();
        auto it = TNodeTypes().find(typeName);
        if (it == TNodeTypes().end()) throw std::runtime_error("无此节点组件类型：" + typeName);
        auto comp = it->second(nlohmann::json::parse(c.at("TypeJson").get<std::string>()));
        if (!comp) throw std::runtime_error("节点组件创建失败：" + typeName);
        t->AddComponent(std::move(comp));
    }
    for (const auto& child : node.at("Children")) t->AddChild(BuildTNode(child));
    return t;
}

std::unique_ptr<TNode> TNodeSturctCreator::CreatTNodeStructByJsonData(const nlohmann::json& node) {
    // Answers a non-object with a silent null; BuildTNode would throw and cause an error line.
    if (!node.is_object()) return nullptr;
    try {
        return BuildTNode(node);
    } catch (const std::exception& ex) {
        DLoger::LError(std::string("节点构建失败：") + ex.what());
        return nullptr;
    }
}

engine::Entity* TNodeSturctCreator::Create(std::string_view configFileName) {
    if (const auto& log = DLoger::S()) log->L("开始构建节点，节点配置文件名" + std::string(configFileName));
    const auto* asset = ResLoader::Load<engine::TextAsset>(configFileName);
    if (!asset) return nullptr;
    engine::JsonFault fault;
    const auto json = engine::ParseOutsideJson<nlohmann::json>(asset->text(), &fault);
    if (!json) {
        DLoger::LError("节点配置不是JSON：" + std::string(configFileName) + " (" + fault.Describe() + ")");
        return nullptr;
    }
    auto* root = CreatEntityStructByJsonData(*json);
    if (!root) return nullptr;
    // Recorded before the actors are initialised, so this world's slot already holds the new root
    // while InitActor runs.
    RootNode::In(entity().world()) = root;
    // Actors are gathered once, after the tree is complete; those added by an InitActor call are
    // not initialised by this loop.
    for (auto* actor : root->GetComponentsInChildren<Actor>(true)) actor->InitActor();
    return root;
}

}  // namespace game
