#pragma once
// One running engine: its entities, scenes, time, routines and services, and
// the frame loop. Tests create a World per case and step it on the manual
// clock; several worlds may live in one process (one per simulated peer),
// switched with WorldScope. Static facades (Time, Entity::Find, SceneManager)
// act on World::Current().
//
// A frame: main-thread queue, early update, pending starts, physics steps as
// time demands (fixed updates, simulation, contacts, fixed-step routines),
// pending starts, updates, routines, late updates, end-of-frame routines,
// deferred destroys and a scheduled scene load.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {

class Entity;
class Transform;
class Behaviour;
class Component;
class ComponentPool;

// A per-world service (physics world, network state, scene manager ...).
class WorldService {
public:
    virtual ~WorldService() = default;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // entities
    Entity* CreateEntity(std::string name = "GameObject", Transform* parent = nullptr);
    void Destroy(Object* object, float delay = 0.0f);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(Object* object);
    // Every root entity, persistent ones last, in sibling order.
    std::vector<Entity*> RootEntities() const;
    size_t entityCount() const { return entities_.size(); }
    // Owns a loose object (a run-time material, a generated asset) until destroyed.
    template <typename T, typename... A>
    T* CreateObject(A&&... args) {
        auto obj = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = obj.get();
        looseObjects_.push_back(std::move(obj));
        return raw;
    }

    // frame loop
    void Tick(double unscaledDelta);
    void AdvanceFrames(int frames, double delta = 1.0 / 60.0);
    void AdvanceSeconds(double seconds, double delta = 1.0 / 60.0);
    bool inFrame() const { return inFrame_; }
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    RoutineScheduler& routines() { return routines_; }
    // A number larger than every one handed out before (see Transform::poseStamp).
    uint64_t NextPoseStamp() { return ++poseStamps_; }

    Event<> onEarlyUpdate;       // frame start: poll sockets, input
    Event<float> onPhysicsStep;  // after the fixed updates of a step: simulate, report contacts
    Event<> onEndOfFrame;        // after late updates and end-of-frame routines

    // Thread-safe: runs on the main thread at the start of the next frame.
    void Post(std::function<void()> action);
    bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
    // A frame with nothing posted takes no lock and makes no call.
    void DrainPosted() {
        if (hasPosted_.load(std::memory_order_acquire)) DrainPostedActions();
    }

    // application events to every active behaviour
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    // Services sit in a per-type slot, so a look-up on a hot path is an index
    // and a compare, not a hash of the type's name.
    template <typename T>
    T& Service() {
        const size_t slot = ServiceSlot<T>();
        if (slot < serviceSlots_.size() && serviceSlots_[slot]) return static_cast<T&>(*serviceSlots_[slot]);
        // The constructor may ask for other services, so the slot is filled after it.
        auto svc = std::make_unique<T>(*this);
        T& ref = *svc;
        AddService(slot, std::move(svc));
        return ref;
    }
    template <typename T>
    T* FindService() const {
        const size_t slot = ServiceSlot<T>();
        return slot < serviceSlots_.size() ? static_cast<T*>(serviceSlots_[slot]) : nullptr;
    }

    // scene bookkeeping (SceneManager)
    int activeSceneHandle() const { return activeScene_; }
    void SetActiveSceneHandle(int handle) { activeScene_ = handle; }
    static constexpr int kPersistentScene = -1;
    std::vector<Entity*> SceneRoots(int sceneHandle) const;
    void DestroySceneEntities(int sceneHandle);
    void ScheduleAtEndOfFrame(std::function<void()> action);

    // engine internals (entities and behaviours call these)
    void RegisterRoot(Entity& e);
    void UnregisterRoot(Entity& e);
    void MoveRootToIndex(Entity& e, int index);
    int RootIndex(const Entity& e) const;
    void OnBehaviourActivated(Behaviour& b);
    void OnBehaviourDeactivated(Behaviour& b);
    void FreeEntity(Entity& e);
    // The storage of this world's components of one type (see ComponentPool).
    ComponentPool& ComponentPoolFor(int32_t typeSlot, size_t size, size_t alignment);

private:
    friend class Entity;
    // One slot number per service type, shared by every world of the process.
    template <typename T>
    static size_t ServiceSlot() {
        static const size_t slot = NextServiceSlot();
        return slot;
    }
    static size_t NextServiceSlot();
    void AddService(size_t slot, std::unique_ptr<WorldService> service);
    void DrainPostedActions();
    void RunStarts();
    void JoinLists(Behaviour& b);
    void Walk(int list);
    void Compact(int list);
    void RunDestroys();
    void RunFixedSteps();
    void ForEachActiveBehaviour(const std::function<void(Behaviour&)>& fn);

    TimeState time_;
    RoutineScheduler routines_;
    // by component type slot; declared before the entities so it outlives their components
    std::vector<std::unique_ptr<ComponentPool>> componentPools_;
    std::vector<std::unique_ptr<Entity>> entities_;
    std::vector<Entity*> roots_;  // in creation/sibling order, each with its scene handle
    std::vector<std::unique_ptr<Object>> looseObjects_;
    // A behaviour in a frame list with the call the walk makes on it.
    struct Listed {
        Behaviour* behaviour;  // null where one left
        void (*call)(Behaviour&);
    };
    std::vector<Listed> lists_[3];  // started behaviours with each frame hook
    size_t holes_[3] = {0, 0, 0};
    std::vector<Handle<Behaviour>> pendingStart_;
    struct PendingDestroy {
        ObjectId id;
        double due;
    };
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<std::function<void()>> endOfFrameActions_;
    bool inFrame_ = false;
    int activeScene_ = 0;
    uint64_t poseStamps_ = 0;

    std::mutex postMutex_;
    std::atomic<bool> hasPosted_{false};
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> draining_;
    std::thread::id mainThread_;

    std::vector<WorldService*> serviceSlots_;              // by slot; null where not made
    std::vector<std::unique_ptr<WorldService>> services_;  // in creation order
    std::vector<size_t> serviceOrder_;                     // the slot of each of services_
    World* previous_ = nullptr;
};

// Makes a world current for a scope (several simulated peers in one test).
class WorldScope {
public:
    explicit WorldScope(World& world);
    ~WorldScope();
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;

private:
    World* previous_;
};

}  // namespace engine
