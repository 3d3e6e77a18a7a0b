/*
 * Gives each object a table slot when it is constructed and takes the slot back in its destructor,
 * while destruction requests for non-null objects go to the current world.
 */
#include "engine/core/Object.h"

#include "engine/core/World.h"

namespace engine {

ObjectId ObjectTable::Register(Object* object) {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    Slot& s = slots[index];
    s.object = object;
    // The generation rises on registering and again on unregistering: a fresh slot holds 1 when
    // taken, 2 when freed and 3 when reused, so an old handle with 1 stays unmatched.
    ++s.generation;
    return {index, s.generation};
}

void ObjectTable::Unregister(ObjectId id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return;
    Slot& s = slots[id.index];
    if (s.generation != id.generation) return;
    s.object = nullptr;
    ++s.generation;  // handles to the old object no longer match
    FreeList().push_back(id.index);
}

// Slot 0 is never handed out, so 5 slots with 1 free mean 3 live objects.
size_t ObjectTable::liveCount() { return Slots().size() - 1 - FreeList().size(); }

Object::Object() : id_(ObjectTable::Register(this)) {}
Object::Object(std::string name) : name_(std::move(name)), id_(ObjectTable::Register(this)) {}
Object::~Object() { ObjectTable::Unregister(id_); }

void Object::Destroy(Object* object, float delay) {
    if (object) World::Current().Destroy(object, delay);
}
void Object::DestroyImmediate(Object* object) {
    if (object) World::Current().DestroyImmediate(object);
}
void Object::DontDestroyOnLoad(Object* object) {
    if (object) World::Current().DontDestroyOnLoad(object);
}

}  // namespace engine
