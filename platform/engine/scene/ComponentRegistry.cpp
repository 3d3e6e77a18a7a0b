#include "engine/scene/ComponentRegistry.h"

#include "engine/core/Debug.h"
#include "engine/scene/BuiltinComponents.h"

namespace engine {

namespace {
std::vector<std::unique_ptr<ComponentType>>& Storage() {
    static std::vector<std::unique_ptr<ComponentType>> types;
    return types;
}
}  // namespace

std::vector<std::unique_ptr<ComponentType>>& ComponentRegistry::Types() {
    // The engine's own types register on first use; registering them may look
    // up a base type, which comes back here while the flag is already set.
    static bool builtinsRegistered = false;
    if (!builtinsRegistered) {
        builtinsRegistered = true;
        RegisterBuiltinComponents();
    }
    return Storage();
}

void ComponentRegistry::Add(std::unique_ptr<ComponentType> type) {
    auto& types = Storage();
    for (auto& t : types) {
        if (t->name == type->name) {
            Debug::LogError("component type '" + type->name + "' registered twice; the later one wins");
            t = std::move(type);
            return;
        }
    }
    types.push_back(std::move(type));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    for (const auto& t : Types())
        if (t->name == name) return t.get();
    return nullptr;
}

const ComponentType* ComponentRegistry::Find(const std::type_info& type) { return Find(std::type_index(type)); }

const ComponentType* ComponentRegistry::Find(std::type_index index) {
    for (const auto& t : Types())
        if (t->type == index) return t.get();
    return nullptr;
}

const ComponentType* ComponentType::Base() const {
    if (!resolvedBase && baseType) resolvedBase = ComponentRegistry::Find(*baseType);
    return resolvedBase;
}

const FieldInfo* ComponentType::FindField(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    const ComponentType* base = Base();
    return base ? base->FindField(field) : nullptr;
}

nlohmann::json ComponentRegistry::ToJson(const Component& c) {
    nlohmann::json out = nlohmann::json::object();
    if (const ComponentType* type = Of(c)) {
        type->ForEachField([&](const FieldInfo& f) {
            if (f.write) out[f.name] = f.write(c);
        });
    }
    return out;
}

void ComponentRegistry::FromJsonOverwrite(Component& c, const nlohmann::json& fields, ReferenceResolver* refs) {
    const ComponentType* type = Of(c);
    if (!type || !fields.is_object()) return;
    for (const auto& [key, value] : fields.items()) {
        if (key == "type" || key == "enabled") continue;
        const FieldInfo* f = type->FindField(key);
        if (!f) {
            Debug::LogWarning("component '" + type->name + "' has no field '" + key + "'");
            continue;
        }
        try {
            f->read(c, value, refs);
        } catch (const std::exception& e) {
            Debug::LogError("component '" + type->name + "' field '" + key + "': " + e.what());
        }
    }
}

}  // namespace engine
