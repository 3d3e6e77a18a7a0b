/*
 * Turns JSON node trees into live entities: text is parsed and checked once into a cached
 * template, and each instantiation walks its nodes again to create entities, poses, components and
 * children. References between components cannot be resolved during that walk, because their
 * targets may not exist yet, so they queue up and run once the tree is complete. The root stays
 * inactive throughout, and waking it is the last step, so component hooks see finished fields and
 * references. Building assumes nodes that already passed the check.
 */
#include "engine/scene/EntityTemplate.h"

#include <memory>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/app/OutsideJson.h"
#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/LayerRegistry.h"

namespace engine {
namespace {

using nlohmann::json;

}  // namespace

// Returns an empty string for a good node, otherwise the first fault found, prefixed with where.
// Children are checked depth first and extend that prefix, so a fault in a child named Body reads
// "template 'x'/Body: ...". Component fields are not checked here; AddComponent reports those
// while building.
std::string CheckEntityNode(const json& node, const std::string& where) {
    if (!node.is_object()) return where + ": a node must be an object";
    for (const char* key : {"name", "tag", "template"})
        if (node.contains(key) && !node[key].is_string()) return where + ": '" + key + "' must be a string";
    // A whole number or a name passes; 8.0 is a floating-point value in JSON and is refused.
    if (node.contains("layer") && !node["layer"].is_string() && !node["layer"].is_number_integer())
        return where + ": 'layer' must be a name or a number";
    if (node.contains("active") && !node["active"].is_boolean()) return where + ": 'active' must be true or false";
    for (const char* key : {"position", "rotation", "scale"}) {
        if (!node.contains(key)) continue;
        const json& v = node[key];
        if (!v.is_array() || v.size() < 3 || v.size() > 4)
            return where + ": '" + key + "' must be an array of 3 or 4 numbers";
        for (const auto& x : v)
            if (!x.is_number()) return where + ": '" + key + "' must hold numbers";
    }
    if (node.contains("components")) {
        const json& comps = node["components"];
        if (!comps.is_array()) return where + ": 'components' must be an array";
        for (const auto& c : comps)
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                return where + ": every component needs a string 'type'";
    }
    if (node.contains("children")) {
        const json& kids = node["children"];
        if (!kids.is_array()) return where + ": 'children' must be an array";
        for (size_t i = 0; i < kids.size(); ++i) {
            std::string err = CheckEntityNode(kids[i], where + "/" + kids[i].value("name", std::to_string(i)));
            if (!err.empty()) return err;
        }
    }
    return "";
}

namespace {

// Needs at least three numbers, which CheckEntityNode ensures. A fourth is ignored, so a position
// of [1, 2, 3, 9] gives (1, 2, 3).
Vector3 Vec(const json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

// The array's length picks the meaning: four numbers are the quaternion's components in
// constructor order, three are Euler angles.
Quaternion Rot(const json& v) {
    if (v.size() == 4) return Quaternion(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>());
    return Quaternion::Euler(Vec(v));
}

class TreeResolver : public ReferenceResolver {
public:
    // Lookups give null until this is set. A nested resolver gets it only after its subtree is
    // built, so paths may be looked up only from deferred work.
    Entity* root = nullptr;
    std::vector<std::function<void()>> deferred;
    // A nested template's resolver hands its work to the outermost list,
    // which runs once the whole tree exists.
    std::vector<std::function<void()>>* sink = nullptr;

    Entity* EntityAt(std::string_view path) const override {
        if (!root) return nullptr;
        if (path.empty() || path == ".") return root;
        return root->FindChild(path);
    }
    // An empty type name takes the entity's first component. Otherwise the registered name must
    // match exactly: a derived type registered under another name is passed over. On null,
    // ResolveHandle falls back to GetComponent on the same entity.
    Component* ComponentAt(std::string_view path, std::string_view typeName) const override {
        Entity* e = EntityAt(path);
        if (!e) return nullptr;
        for (const auto& c : e->components()) {
            if (typeName.empty()) return c.get();
            const ComponentType* t = ComponentRegistry::Of(*c);
            if (t && t->name == typeName) return c.get();
            // Matched by address, so naming Transform works whether or not that type is
            // registered.
            if (typeName == "Transform" && c.get() == &e->transform()) return c.get();
        }
        return nullptr;
    }
    // ResolveHandle loads handles to Asset types itself and comes here only for other target
    // types. It casts the result to the type it needs, so the type argument can be ignored.
    Object* Asset(std::string_view path, const std::type_info&) const override {
        // Templates are the asset kind referenced from templates; other kinds
        // are found by their own loaders through the same path.
        if (auto* t = Resources::Load<EntityTemplate>(path)) return t;
        return Resources::Load<TextAsset>(path);
    }
    void Defer(std::function<void()> action) override { (sink ? *sink : deferred).push_back(std::move(action)); }
};

// State of one BuildEntityTree call. Deferred actions keep raw pointers to the resolvers in here,
// so it must stay in place and outlive them.
struct Builder {
    std::string context;
    TreeResolver refs;
    // The resolver of the template being built: the references of a nested
    // template name paths below its own root, as they do when it is
    // instantiated alone. Nested resolvers live until the deferred work ran.
    TreeResolver* current = &refs;
    // Held by pointer so that a resolver's address survives growth of the list.
    std::vector<std::unique_ptr<TreeResolver>> nested;
    std::vector<std::pair<Entity*, bool>> activeFlags;  // applied after the whole tree exists
    int depth = 0;

    // Returns null only when a nested template cannot be used. The first entity created becomes
    // the tree's root, even if the outermost node names a template and the entity is made by an
    // inner call.
    Entity* Build(const json& node, Transform* parent) {
        if (node.contains("template")) return BuildNested(node, parent);
        Entity* e = World::Current().CreateEntity(node.value("name", std::string("GameObject")), parent);
        if (!refs.root) {
            refs.root = e;
            e->SetActive(false);  // no hooks until the tree is complete
        }
        Apply(node, *e);
        return e;
    }

    Entity* BuildNested(const json& node, Transform* parent) {
        const std::string path = node["template"].get<std::string>();
        const EntityTemplate* t = Resources::Load<EntityTemplate>(path);
        // Depth counts templates open at once, not templates used, so siblings do not add up. It
        // starts at 0 and is tested before the increment: 17 levels can nest and the 18th is
        // refused, which also ends a template that contains itself.
        if (!t || depth > 16) {
            Debug::LogError(context + ": nested template '" + path + "' is missing or nested too deeply");
            return nullptr;
        }
        ++depth;
        // A copy, since the loaded asset is cached and shared. The merge is by whole key: a node
        // with its own position keeps the template's children, but a node with "components"
        // replaces the entire list. A "template" key in the loaded root survives, so Build follows
        // it as a further level.
        json merged = t->root();
        for (const auto& [k, v] : node.items())
            if (k != "template") merged[k] = v;
        auto own = std::make_unique<TreeResolver>();
        own->sink = &refs.deferred;
        TreeResolver* outer = current;
        // Must be switched before Build, because each reference captures the resolver current at
        // the time its field is read. References in the node's overriding components therefore
        // also start at the nested root.
        current = own.get();
        Entity* e = Build(merged, parent);
        current = outer;
        own->root = e;
        nested.push_back(std::move(own));
        --depth;
        return e;
    }

    void Apply(const json& node, Entity& e) {
        if (node.contains("tag")) e.SetTag(node["tag"].get<std::string>());
        if (node.contains("layer")) {
            const json& l = node["layer"];
            int layer = l.is_string() ? LayerMask::NameToLayer(l.get<std::string>()) : l.get<int>();
            if (layer < 0) {
                Debug::LogError(context + ": unknown layer '" + l.get<std::string>() + "' on '" + e.name() + "'");
                layer = 0;
            }
            e.SetLayer(layer);
        }
        Transform& t = e.transform();
        if (node.contains("position")) t.SetLocalPosition(Vec(node["position"]));
        if (node.contains("rotation")) t.SetLocalRotation(Rot(node["rotation"]));
        if (node.contains("scale")) t.SetLocalScale(Vec(node["scale"]));
        // Comes before any component is added, so each entity is inactive when it receives them.
        // The wanted state is only recorded here, and applied by BuildEntityTree or its caller.
        if (&e != refs.root) e.SetActive(false);
        activeFlags.emplace_back(&e, node.value("active", true));
        if (node.contains("components")) {
            for (const auto& c : node["components"]) AddComponent(c, e);
        }
        if (node.contains("children"))
            for (const auto& child : node["children"]) Build(child, &t);
    }

    void AddComponent(const json& c, Entity& e) {
        const std::string typeName = c["type"].get<std::string>();
        if (typeName == "Transform") return;  // every entity has one; its pose is on the node
        const ComponentType* type = ComponentRegistry::Find(typeName);
        if (!type) {
            // Usually a program that never registered the layer of the type.
            Debug::LogError(context + ": unknown component type '" + typeName + "' on '" + e.name() +
                            "' (registered layers: " + LayerRegistry::Describe() + ")");
            return;
        }
        Component* comp = type->add(e);
        // Only a Behaviour can be switched off. On other components, or with a value that is not a
        // boolean, the key has no effect and gives no warning.
        if (auto* b = ComponentCast<Behaviour>(comp); b && c.contains("enabled") && c["enabled"].is_boolean())
            b->SetEnabled(c["enabled"].get<bool>());
        for (const auto& [key, value] : c.items()) {
            if (key == "type" || key == "enabled") continue;
            const FieldInfo* f = type->FindField(key);
            if (!f) {
                Debug::LogWarning(context + ": component '" + typeName + "' has no field '" + key + "'");
                continue;
            }
            // Caught per field, so one bad value leaves the component and its other fields in
            // place. A path that leads nowhere does not show up here: it is looked up later and
            // simply leaves the handle null.
            try {
                f->read(*comp, value, current);
            } catch (const std::exception& ex) {
                Debug::LogError(context + ": component '" + typeName + "' on '" + e.name() + "', field '" + key +
                                "': " + ex.what());
            }
        }
    }
};

}  // namespace

EntityTemplate::EntityTemplate(std::string name, nlohmann::json root, std::string sourceFile)
    : Asset(std::move(name)), root_(std::move(root)), sourceFile_(std::move(sourceFile)) {}

std::unique_ptr<EntityTemplate> ParseEntityTemplate(const std::string& name, const std::string& text,
                                                    const std::string& sourceName) {
    JsonFault fault;
    auto parsed = ParseOutsideJson<json>(text, &fault);
    if (!parsed) {
        Debug::LogError("template '" + sourceName + "' is not valid JSON (" + fault.Describe() + ")");
        return nullptr;
    }
    json root = std::move(*parsed);
    const std::string err = CheckEntityNode(root, "template '" + sourceName + "'");
    if (!err.empty()) {
        Debug::LogError(err);
        return nullptr;
    }
    // The merge in BuildNested relies on this: a nesting node without a name takes the template's
    // name instead of "GameObject".
    if (!root.contains("name")) root["name"] = name;
    return std::make_unique<EntityTemplate>(name, std::move(root), sourceName);
}

std::unique_ptr<Asset> LoadEntityTemplate(const std::filesystem::path& file, const std::string& name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogError("template '" + file.string() + "' cannot be read");
        return nullptr;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ParseEntityTemplate(name, ss.str(), file.string());
}

// With activate false the root is left inactive and the caller must set its state, which gives it
// time to change name and pose before any hook runs. Returns null if the outermost node's template
// cannot be used.
Entity* BuildEntityTree(const nlohmann::json& node, Transform* parent, const std::string& context, bool activate) {
    Builder b;
    b.context = context;
    Entity* root = b.Build(node, parent);
    if (!root) return nullptr;
    // Runs before any activation so that hooks find their handles set. An action must not defer
    // more work, since growing the list would invalidate this loop.
    for (auto& action : b.refs.deferred) action();
    // Children get their own flags first, silently (their root is still inactive).
    for (auto& [e, active] : b.activeFlags)
        if (e != root) e->SetActive(active);
    if (activate) {
        // Taken from the recorded flags rather than from node, because the value may come from a
        // nested template: a node holding only "template" stays inactive if that template says
        // "active": false.
        bool rootActive = true;
        for (auto& [e, active] : b.activeFlags)
            if (e == root) rootActive = active;
        root->SetActive(rootActive);
    }
    return root;
}

Entity* Instantiate(const EntityTemplate& original, Transform* parent, bool worldPositionStays) {
    Entity* e = BuildEntityTree(original.root(), parent, "template '" + original.sourceFile() + "'", false);
    if (!e) return nullptr;
    e->SetName(original.root().value("name", original.name()) + "(Clone)");
    // Without a parent, local and world pose are the same, so nothing needs converting. Scale
    // stays relative to the parent.
    if (parent && worldPositionStays) {
        // the template's pose is a world pose
        const Vector3 p = e->transform().localPosition();
        const Quaternion q = e->transform().localRotation();
        e->transform().SetPositionAndRotation(p, q);
    }
    e->SetActive(original.root().value("active", true));
    return e;
}

// The given pose is in world space even under a parent and replaces the template's position and
// rotation; its scale is kept. It is set before activation, so hooks already see the final place.
Entity* Instantiate(const EntityTemplate& original, const Vector3& position, const Quaternion& rotation,
                    Transform* parent) {
    Entity* e = BuildEntityTree(original.root(), parent, "template '" + original.sourceFile() + "'", false);
    if (!e) return nullptr;
    e->SetName(original.root().value("name", original.name()) + "(Clone)");
    e->transform().SetPositionAndRotation(position, rotation);
    e->SetActive(original.root().value("active", true));
    return e;
}

}  // namespace engine
