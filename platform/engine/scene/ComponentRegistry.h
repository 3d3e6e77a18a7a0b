#pragma once
// Component types by name, with their serialised fields, so templates and
// scenes (JSON) can create components and set their fields. Each type
// registers once, in its file's register function, which its layer's
// register function calls at program start:
//
//   void RegisterNetTankBodyTypes() {
//       engine::ComponentRegistry::Register<NetTankBody>("NetTankBody")
//           .Field("moveSpeed", &NetTankBody::moveSpeed)
//           .Field("turret", &NetTankBody::turret);   // Handle<Transform>
//   }
//
// A field may be any type nlohmann::json converts (numbers, strings, enums,
// engine math types, vectors of them), a Handle<T> to an entity or component
// of the same template ({"ref": "Body/Turret"}, optionally "component":
// "TypeName"; "" or "." is the template root), or a Handle<T> to an asset
// ({"asset": "1ExplosionObjects/Shell"}).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Entity.h"
#include "engine/math/MathJson.h"
#include "engine/resources/Resources.h"

namespace engine {

// Resolves references while a template is being instantiated.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    virtual Entity* EntityAt(std::string_view path) const = 0;
    virtual Component* ComponentAt(std::string_view path, std::string_view typeName) const = 0;
    virtual Object* Asset(std::string_view path, const std::type_info& type) const = 0;
    // References are set after every component of the clone exists.
    virtual void Defer(std::function<void()> action) = 0;
};

template <typename T>
struct IsHandle : std::false_type {};
template <typename T>
struct IsHandle<Handle<T>> : std::true_type {
    using Target = T;
};
template <typename T>
struct IsHandleVector : std::false_type {};
template <typename T>
struct IsHandleVector<std::vector<Handle<T>>> : std::true_type {
    using Target = T;
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, ReferenceResolver*)> read;
    std::function<nlohmann::json(const Component&)> write;  // null for references
};

struct ComponentType {
    std::string name;
    std::type_index type;
    std::function<Component*(Entity&)> add;
    std::vector<FieldInfo> fields;
    // The type whose fields this one inherits; looked up on first use, so a
    // layer may register its types in any order.
    std::optional<std::type_index> baseType;
    const ComponentType* Base() const;
    mutable const ComponentType* resolvedBase = nullptr;
    // fields of this type and its registered bases, most basic first
    void ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
        if (const ComponentType* base = Base()) base->ForEachField(fn);
        for (const auto& f : fields) fn(f);
    }
    const FieldInfo* FindField(std::string_view field) const;
};

class ComponentRegistry {
public:
    template <typename T>
    class Builder {
    public:
        explicit Builder(ComponentType& type) : type_(&type) {}
        template <typename Owner, typename F>
        Builder& Field(std::string name, F Owner::*member) {
            static_assert(std::is_base_of_v<Owner, T>);
            FieldInfo f;
            f.name = name;
            f.read = [member, name](Component& c, const nlohmann::json& j, ReferenceResolver* refs) {
                auto& obj = static_cast<T&>(c);
                ReadField<F>(obj.*member, j, refs, name);
            };
            if constexpr (!IsHandle<F>::value && !IsHandleVector<F>::value) {
                f.write = [member](const Component& c) { return nlohmann::json(static_cast<const T&>(c).*member); };
            }
            type_->fields.push_back(std::move(f));
            return *this;
        }
        // A field the component type reads itself, for records that hold
        // references (a list of wheel groups, say); ReadReference resolves
        // each reference inside it. Such a field is not written back.
        Builder& Custom(std::string name, std::function<void(T&, const nlohmann::json&, ReferenceResolver*)> read) {
            FieldInfo f;
            f.name = std::move(name);
            f.read = [read = std::move(read)](Component& c, const nlohmann::json& j, ReferenceResolver* refs) {
                read(static_cast<T&>(c), j, refs);
            };
            type_->fields.push_back(std::move(f));
            return *this;
        }
        // Inherit the fields of a registered base type.
        template <typename Base>
        Builder& Inherits() {
            type_->baseType = std::type_index(typeid(Base));
            return *this;
        }

    private:
        ComponentType* type_;
    };

    template <typename T>
    static Builder<T> Register(std::string name) {
        auto type = std::make_unique<ComponentType>(ComponentType{
            name, std::type_index(typeid(T)), [](Entity& e) -> Component* { return e.AddComponent<T>(); }, {}, {}});
        ComponentType& ref = *type;
        Add(std::move(type));
        return Builder<T>(ref);
    }

    // Resolves one reference of a custom field; the handle must stay where it
    // is until the template is instantiated (references are set last).
    template <typename U>
    static void ReadReference(Handle<U>& field, const nlohmann::json& j, ReferenceResolver* refs,
                              const std::string& name) {
        ResolveHandle(field, j, refs, name);
    }

    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(const std::type_info& type);
    static const ComponentType* Find(std::type_index type);
    static const ComponentType* Of(const Component& c) { return Find(typeid(c)); }

    // A component's registered fields as a JSON object, and the reverse.
    static nlohmann::json ToJson(const Component& c);
    static void FromJsonOverwrite(Component& c, const nlohmann::json& fields, ReferenceResolver* refs = nullptr);

private:
    template <typename F>
    static void ReadField(F& field, const nlohmann::json& j, ReferenceResolver* refs, const std::string& name) {
        if constexpr (IsHandle<F>::value) {
            ResolveHandle(field, j, refs, name);
        } else if constexpr (IsHandleVector<F>::value) {
            using H = Handle<typename IsHandleVector<F>::Target>;
            if (!j.is_array())
                throw nlohmann::json::type_error::create(302, "field '" + name + "' must be an array", &j);
            field.assign(j.size(), H{});
            for (size_t i = 0; i < j.size(); ++i) ResolveHandle(field[i], j[i], refs, name);
        } else {
            field = j.get<F>();
        }
    }
    template <typename T>
    static void ResolveHandle(Handle<T>& field, const nlohmann::json& j, ReferenceResolver* refs,
                              const std::string& name) {
        if (j.is_null()) {
            field = nullptr;
            return;
        }
        if (!refs) return;  // references only mean something inside a template
        if (j.is_object() && j.contains("asset")) {
            const std::string path = j.at("asset").get<std::string>();
            if constexpr (std::is_base_of_v<Asset, T>) {
                field = Resources::Load<T>(path);
            } else {
                field = dynamic_cast<T*>(refs->Asset(path, typeid(T)));
            }
            if (!field) throw nlohmann::json::other_error::create(501, "no asset of this kind at '" + path + "'", &j);
            return;
        }
        std::string path;
        std::string component;
        if (j.is_string()) {
            path = j.get<std::string>();
        } else if (j.is_object() && j.contains("ref")) {
            path = j.at("ref").get<std::string>();
            if (j.contains("component")) component = j.at("component").get<std::string>();
        } else {
            throw nlohmann::json::type_error::create(302, "field '" + name + "' must be a reference", &j);
        }
        Handle<T>* target = &field;
        refs->Defer([target, refs, path, component] {
            if constexpr (std::is_same_v<T, Entity>) {
                *target = refs->EntityAt(path);
            } else {
                Component* c = refs->ComponentAt(path, component);
                if (!c) {
                    if (Entity* e = refs->EntityAt(path)) c = e->GetComponent<T>();
                }
                *target = ComponentCast<T>(c);
            }
        });
    }
    static void Add(std::unique_ptr<ComponentType> type);
    static std::vector<std::unique_ptr<ComponentType>>& Types();
};

}  // namespace engine
