/*
 * Clones a live entity by way of JSON. EntityNode walks the tree recursively and writes each
 * entity with its components and children; CloneEntity hands that node to the template builder,
 * then names and activates the new root.
 */
#include "framework/tools/EntityClone.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/DLoger.h"

namespace game {
namespace {

nlohmann::json Triple(const engine::Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

}  // namespace

nlohmann::json EntityNode(const engine::Entity& entity) {
    const engine::Transform& t = entity.transform();
    const engine::Quaternion& q = t.localRotation();
    nlohmann::json node = {
        {"name", entity.name()},
        {"tag", entity.tag()},
        {"layer", entity.layer()},
        {"active", entity.activeSelf()},
        {"position", Triple(t.localPosition())},
        {"rotation", nlohmann::json::array({q.x, q.y, q.z, q.w})},
        {"scale", Triple(t.localScale())},
    };
    nlohmann::json components = nlohmann::json::array();
    for (const auto& c : entity.components()) {
        // The transform is among the components, but its pose is already in the node.
        if (c.get() == &t) continue;
        const engine::ComponentType* type = engine::ComponentRegistry::Of(*c);
        if (!type) {
            if (const auto& log = DLoger::Warning()) log->L("复制实体时略过未注册的组件：" + entity.name());
            continue;
        }
        nlohmann::json fields = engine::ComponentRegistry::ToJson(*c);
        // Type and enabled share one object with the registered fields, so a field with either
        // name would be overwritten.
        fields["type"] = type->name;
        if (const auto* b = dynamic_cast<const engine::Behaviour*>(c.get())) fields["enabled"] = b->enabled();
        components.push_back(std::move(fields));
    }
    node["components"] = std::move(components);
    nlohmann::json children = nlohmann::json::array();
    for (const engine::Entity* child : entity.children()) children.push_back(EntityNode(*child));
    node["children"] = std::move(children);
    return node;
}

engine::Entity* CloneEntity(const engine::Entity& original, engine::Transform* parent) {
    engine::Entity* copy =
        engine::BuildEntityTree(EntityNode(original), parent, "copy of '" + original.name() + "'", false);
    if (!copy) return nullptr;
    // Named before activation, so hooks that SetActive sets off already see the clone's name.
    copy->SetName(original.name() + "(Clone)");
    // Copies the entity's own flag: an original hidden only by an inactive parent gives a copy
    // that is itself active.
    copy->SetActive(original.activeSelf());
    return copy;
}

}  // namespace game
