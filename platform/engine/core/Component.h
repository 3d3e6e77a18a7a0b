#pragma once
// A piece of an entity: its transform, a behaviour, a collider. Components
// are created by Entity::AddComponent (or from a template) and owned by their
// entity; they are gone when it is.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Entity;
class Transform;

class Component : public Object {
public:
    Entity& entity() const { return *entity_; }
    Transform& transform() const;

    // A component shares its entity's name and tag.
    const std::string& name() const override;
    void SetName(std::string name) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Called once when attached to an active entity, or when its entity first
    // becomes active. Behaviours override their own hooks instead.
    virtual void OnAttach() {}
    // Called before the component is freed (only if OnAttach ran).
    virtual void OnDetach() {}

private:
    friend class Entity;
    friend class World;
    Entity* entity_ = nullptr;
    bool attached_ = false;
    bool pendingDestroy_ = false;
};

}  // namespace engine

// The look-up templates above are defined with Entity (reached through
// Behaviour.h), so every user of a component can instantiate them.
#include "engine/core/Behaviour.h"
