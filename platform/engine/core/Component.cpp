/*
 * Frees components according to where their memory came from, forwards name and tag to the owning
 * entity, and numbers component types for ComponentCast's tables.
 */
#include "engine/core/Component.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/core/ComponentPool.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"

namespace engine {

void ComponentDeleter::operator()(Component* c) const noexcept {
    if (!pool) {
        delete c;
        return;
    }
    // The block starts at the most-derived object, which a base need not.
    void* block = dynamic_cast<void*>(c);
    // The block address has to be found before this, as dynamic_cast needs a living object.
    c->~Component();
    pool->Free(block);
}

Transform& Component::transform() const { return entity_->transform(); }
const std::string& Component::name() const { return entity_->name(); }
void Component::SetName(std::string name) { entity_->SetName(std::move(name)); }
const std::string& Component::tag() const { return entity_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return entity_->CompareTag(tag); }

int32_t ComponentTypeSlot(const std::type_info& type) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, int32_t> slots;
    std::lock_guard lock(mutex);
    // The size is read before the insertion, so the first type gets 0 and the next 1; a known type
    // keeps its number.
    const auto [it, added] = slots.try_emplace(std::type_index(type), static_cast<int32_t>(slots.size()));
    return it->second;
}

}  // namespace engine
