/*
 * Declares the entity and the templates that add and look up its components. AddComponent builds
 * the object in a pool for its type, then hands it to Attach, which takes ownership and may run
 * its first hooks at once. Look-ups scan components_ in the order of adding and pass over those
 * with pendingDestroy_ set; the wider ones repeat that scan down the children, up the parents or
 * over all roots. The Component templates at the end forward to the owning entity and stand here
 * because they need the full Entity type.
 */
#pragma once
// An object of the scene graph: a name, tag, layer and active flag, a parent
// and ordered children, and the components it carries (its Transform first).
// Entities are owned by their world; everything else holds Handles.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentPool.h"
#include "engine/core/Object.h"

namespace engine {

class World;
class Transform;

class Entity final : public Object {
public:
    // Creates an entity in the current world (under `parent` when given).
    static Entity* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~Entity() override;

    World& world() const { return *world_; }
    Transform& transform() const { return *transform_; }

    // identity
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    int sceneHandle() const;
    // Persistence belongs to the root: a child of a persistent root is persistent too.
    bool isPersistent() const { return sceneHandle() == -1; }

    // activation
    bool activeSelf() const { return activeSelf_; }
    // Cached by RefreshActive, so reading it does not climb the parents.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // hierarchy (the Transform offers the same with poses)
    Entity* parent() const { return parent_; }
    const std::vector<Entity*>& children() const { return children_; }
    void SetParent(Entity* parent, int siblingIndex = -1);
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Entity& ancestor) const;
    Entity* FindChild(std::string_view nameOrPath) const;  // "A/B" walks down by name

    // components
    template <typename T, typename... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        // Looked up once per component type and kept for later calls.
        static const int32_t slot = ComponentTypeSlot(typeid(T));
        ComponentPool& pool = PoolFor(slot, sizeof(T), alignof(T));
        T* raw = pool.Construct<T>(std::forward<A>(args)...);
        // Owned from here on, with a deleter that knows the pool the memory came from.
        ComponentPtr c(raw, ComponentDeleter(&pool));
        // The hook tables must be in place before Attach, which may activate the behaviour
        // straight away.
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            raw->SetHookMask(HooksOf<T>());
            raw->SetHookCalls(DirectHookCalls<T>::kCalls);
        }
        raw->typeSlot_ = slot;
        Attach(std::move(c));
        return raw;
    }
    // Adds a component made elsewhere (the component registry).
    Component* AddComponent(std::unique_ptr<Component> component);
    // Returns the earliest added match, or null. A component waiting to be destroyed is treated as
    // already gone.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->pendingDestroy_) return t;
        return nullptr;
    }
    // Because a component pending destruction does not count, this can add a new one while the old
    // one is still in the list.
    template <typename T>
    T* GetOrAddComponent() {
        if (T* t = GetComponent<T>()) return t;
        return AddComponent<T>();
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents(out);
        return out;
    }
    // Self first, then children depth-first in sibling order.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive entity has no active descendants, so this one test rules out the whole
        // subtree.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Entity* child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // Self first, then each ancestor.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Entity* e = this; e; e = e->parent_) {
            // An inactive entity is skipped but the climb goes on: when only this entity is
            // switched off, a match on its active parent is still found.
            if (!includeInactive && !e->activeInHierarchy_) continue;
            if (T* t = e->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const Entity* e = this; e; e = e->parent_)
            if (includeInactive || e->activeInHierarchy_) e->AppendComponents(out);
        return out;
    }
    // Unlike the look-ups, this also exposes components that are pending destruction.
    const std::vector<ComponentPtr>& components() const { return components_; }

    // Named messages to enabled behaviours of this entity, or of it and its
    // active descendants; no receiver is required.
    void SendMessage(std::string_view message, const std::any& argument = {});
    void BroadcastMessage(std::string_view message, const std::any& argument = {});

    // look-ups over the current world's active entities
    static Entity* Find(std::string_view nameOrPath);
    static Entity* FindWithTag(std::string_view tag);
    static std::vector<Entity*> FindGameObjectsWithTag(std::string_view tag);
    // Takes the first match in root order, then depth-first, so the result depends on sibling
    // order when there are several.
    template <typename T>
    static T* FindObjectOfType(bool includeInactive = false) {
        for (Entity* root : Roots())
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        for (Entity* root : Roots()) root->CollectInChildren(out, includeInactive);
        return out;
    }

private:
    friend class World;
    friend class Component;
    friend class SceneManager;
    Entity(World& world, std::string name);
    static std::vector<Entity*> Roots();
    ComponentPool& PoolFor(int32_t typeSlot, size_t size, size_t alignment);
    void Attach(ComponentPtr component);
    // Appends without clearing, which lets the collecting look-ups gather many entities into one
    // vector.
    template <typename T>
    void AppendComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->pendingDestroy_) out.push_back(t);
    }
    // Shares one output vector through the recursion, with a parent's components placed before
    // those of its children.
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        AppendComponents(out);
        for (Entity* child : children_) child->CollectInChildren(out, includeInactive);
    }
    void RefreshActive(bool parentActive);
    void CollectBehaviours(std::vector<Handle<Behaviour>>& out) const;
    void Activate(Component& c);
    void Deactivate(Component& c);
    void DetachAndFree(Component& c);
    void DeliverMessage(std::string_view message, const std::any& argument, bool descendants);

    World* world_;
    // Points at the first entry of components_, which owns it.
    Transform* transform_ = nullptr;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    // The entity's own switch. activeInHierarchy_ is this flag combined with the parent's
    // activeInHierarchy_, so SetActive(true) under an inactive parent changes only this one.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    int scene_ = 0;  // scene handle of a root; children follow their root
    // Neither link owns anything. SetParent changes parent_ and the parent's children_ together,
    // and a null parent_ means the world lists this entity as a root.
    Entity* parent_ = nullptr;
    std::vector<Entity*> children_;
    // Entries are owning pointers, so a component keeps its address when the vector grows.
    std::vector<ComponentPtr> components_;
    size_t index_ = 0;  // slot in the world's entity list
};

// entity_ is filled in when the component is attached, so these calls work from the first hooks on
// but not inside a component's constructor.
template <typename T>
T* Component::GetComponent() const {
    return entity_->GetComponent<T>();
}
template <typename T>
std::vector<T*> Component::GetComponents() const {
    return entity_->GetComponents<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool inactive) const {
    return entity_->GetComponentInChildren<T>(inactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool inactive) const {
    return entity_->GetComponentsInChildren<T>(inactive);
}
template <typename T>
T* Component::GetComponentInParent(bool inactive) const {
    return entity_->GetComponentInParent<T>(inactive);
}

}  // namespace engine
