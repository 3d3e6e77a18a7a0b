#include "engine/scene/ComponentRegistry.h"

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/scene/BuiltinComponents.h"

namespace engine {

namespace {
std::vector<std::unique_ptr<ComponentType>>& Storage() {
    static std::vector<std::unique_ptr<ComponentType>> types;
    return types;
}

// The types by name and by C++ type, kept beside the list: a scene's load
// looks up a type for every component it makes and every reference it
// resolves. By C++ type the first one registered answers, as a walk of the
// list would find it.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
struct Index {
    std::unordered_map<std::string, const ComponentType*, NameHash, std::equal_to<>> byName;
    std::unordered_map<std::type_index, const ComponentType*> byType;
};
Index& TheIndex() {
    static Index index;
    return index;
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
    Index& index = TheIndex();
    if (index.byName.contains(type->name)) {
        for (auto& t : types) {
            if (t->name != type->name) continue;
            Debug::LogError("component type '" + type->name + "' registered twice; the later one wins");
            t = std::move(type);
            index.byName[t->name] = t.get();
            // The entry keeps its place, so which entry is first for a C++
            // type may change: that index is made again (a rare case).
            index.byType.clear();
            for (const auto& u : types) index.byType.try_emplace(u->type, u.get());
            return;
        }
    }
    index.byName.emplace(type->name, type.get());
    index.byType.try_emplace(type->type, type.get());
    types.push_back(std::move(type));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    Types();
    const auto& byName = TheIndex().byName;
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(const std::type_info& type) { return Find(std::type_index(type)); }

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    Types();
    const auto& byType = TheIndex().byType;
    const auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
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
