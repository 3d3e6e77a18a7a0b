#pragma once
// A piece of an entity: its transform, a behaviour, a collider. Components
// are created by Entity::AddComponent (or from a template) and owned by their
// entity; they are gone when it is.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Entity;
class Transform;
class Component;
class ComponentPool;

// Frees a component into the world pool it came from, or with delete when it
// was made on the heap (a component handed over as a std::unique_ptr).
struct ComponentDeleter {
    ComponentPool* pool = nullptr;
    ComponentDeleter() = default;
    explicit ComponentDeleter(ComponentPool* from) : pool(from) {}
    template <typename U>
    ComponentDeleter(std::default_delete<U>) {}
    void operator()(Component* c) const noexcept;
};
using ComponentPtr = std::unique_ptr<Component, ComponentDeleter>;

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

    // The dense number of this component's own type (see ComponentCast).
    int32_t typeSlot() const { return typeSlot_; }

protected:
    // Null until the component is attached.
    Entity* owner() const { return entity_; }

private:
    friend class Entity;
    friend class World;
    Entity* entity_ = nullptr;
    int32_t typeSlot_ = -1;
    bool attached_ = false;
    bool pendingDestroy_ = false;
};

// Gives each component type seen in the process a dense number, so a
// look-up by type can index a table instead of walking the type's bases
// with name compares (which dynamic_cast does for every miss).
int32_t ComponentTypeSlot(const std::type_info& type);
constexpr int32_t kComponentTypeSlots = 1024;

// dynamic_cast<T*> for components, remembered per pair of the component's
// own type and T: the offset from a Component to its T part is fixed for a
// given most-derived type, so the first cast of each pair answers every later
// one. Entries only ever go from unknown to their one value, so threads that
// race on an entry write the same number.
template <typename T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        const int32_t slot = c->typeSlot();
        if (slot < 0 || slot >= kComponentTypeSlots) return dynamic_cast<T*>(c);
        // 0: not asked yet; 2: not a T; odd: twice the offset, plus one.
        static std::atomic<int32_t> table[kComponentTypeSlots];
        int32_t entry = table[slot].load(std::memory_order_relaxed);
        if (entry == 0) {
            T* t = dynamic_cast<T*>(c);
            entry =
                t ? static_cast<int32_t>(reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c)) * 2 + 1
                  : 2;
            table[slot].store(entry, std::memory_order_relaxed);
        }
        if (entry == 2) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + (entry - 1) / 2);
    }
}

}  // namespace engine

// The look-up templates above are defined with Entity (reached through
// Behaviour.h), so every user of a component can instantiate them.
#include "engine/core/Behaviour.h"
