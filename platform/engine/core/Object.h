#pragma once
// The root of every engine object (entities, components, assets). Each object
// owns a slot in the process-wide object table; a Handle names the slot and
// its generation, so a handle to a destroyed object reads as absent instead of
// dangling. The table is used from the main thread only.
#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace engine {

struct ObjectId {
    uint32_t index = 0;  // 0 is the null slot
    uint32_t generation = 0;
    friend bool operator==(ObjectId, ObjectId) = default;
};

class Object;

class ObjectTable {
public:
    static ObjectId Register(Object* object);
    static void Unregister(ObjectId id);
    static Object* Resolve(ObjectId id) {
        auto& slots = Slots();
        if (id.index == 0 || id.index >= slots.size()) return nullptr;
        const Slot& s = slots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    static size_t liveCount();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 0;
    };
    // Never destroyed: objects held by other statics (asset caches) unregister
    // during exit, after any ordinary static would be gone.
    struct Storage {
        std::vector<Slot> slots{1};
        std::vector<uint32_t> free;
    };
    static Storage& Store() {
        alignas(Storage) static unsigned char buffer[sizeof(Storage)];
        static Storage* storage = ::new (buffer) Storage();
        return *storage;
    }
    static std::vector<Slot>& Slots() { return Store().slots; }
    static std::vector<uint32_t>& FreeList() { return Store().free; }
};

class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const std::string& name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }
    ObjectId objectId() const { return id_; }
    int GetInstanceID() const { return static_cast<int>(id_.index); }

    // Destroy takes effect at the end of the current frame (or after `delay`
    // seconds of game time); DestroyImmediate at once.
    static void Destroy(Object* object, float delay = 0.0f);
    static void DestroyImmediate(Object* object);
    // Keeps an entity (or the entity of a component) across scene loads.
    static void DontDestroyOnLoad(Object* object);

protected:
    std::string name_;

private:
    ObjectId id_;
};

// A weak reference to an engine object: reads as absent once the object is destroyed.
template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : id_(object ? static_cast<const Object*>(object)->objectId() : ObjectId{}) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}

    T* get() const { return static_cast<T*>(ObjectTable::Resolve(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void Reset() { id_ = {}; }
    ObjectId id() const { return id_; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

private:
    ObjectId id_;
};

}  // namespace engine
