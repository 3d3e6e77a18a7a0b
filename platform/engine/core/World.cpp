/*
 * Drives one engine world through its life: Tick advances the clock, then runs posted actions,
 * starts, fixed steps, frame hooks, routines and destroys in a fixed order. Entities are owned by
 * entities_ and found there by their own index_, while roots_ only orders the parentless ones. An
 * activated behaviour waits in pendingStart_ until RunStarts has started it, and then sits in the
 * frame lists that Walk calls. Leaving a list only nulls the entry, and Compact closes the gaps
 * after the walk. Hooks may destroy, disable or create things at nearly every step, so loops here
 * work on copies, handles or ids.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentPool.h"
#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
// One pointer for the whole process, not one per thread. The constructor, the destructor and
// WorldScope move it.
World* gCurrent = nullptr;

constexpr int kListUpdate = 0;
constexpr int kListLate = 1;
constexpr int kListFixed = 2;
// Both tables are indexed by the kList values, as are lists_, holes_ and a behaviour's slots_, so
// a new list must be added in the same position everywhere.
constexpr uint32_t kListHooks[3] = {kHookUpdate, kHookLateUpdate, kHookFixedUpdate};
constexpr BehaviourCalls::Call BehaviourCalls::*kListCalls[3] = {&BehaviourCalls::update, &BehaviourCalls::lateUpdate,
                                                                 &BehaviourCalls::fixedUpdate};

}  // namespace

// A new world becomes current at once and remembers the one before it, which its destructor brings
// back.
World::World() : routines_(time_), mainThread_(std::this_thread::get_id()) {
    previous_ = gCurrent;
    gCurrent = this;
}

// The world makes itself current first, so that hooks and service destructors that go through
// Current() reach the world being torn down. At the end the previous world returns only if this
// one was current; otherwise the current one is left alone.
World::~World() {
    World* outer = gCurrent;
    gCurrent = this;
    // Entities first: their hooks may still use services (a collider leaving the physics world).
    for (Entity* root : RootEntities()) DestroyImmediate(root);
    // Takes what the copied root list did not hold, such as an entity created by a hook during the
    // loop above.
    entities_.clear();
    looseObjects_.clear();
    // Services go in reverse order of creation, each unreachable while it is
    // destroyed; one made during the teardown goes in the same way.
    while (!services_.empty()) {
        // The service leaves all three lists before its destructor runs, so FindService returns
        // null for it meanwhile. A service created by that destructor lands at the back and is
        // taken by the next pass.
        std::unique_ptr<WorldService> service = std::move(services_.back());
        const size_t slot = serviceOrder_.back();
        services_.pop_back();
        serviceOrder_.pop_back();
        serviceSlots_[slot] = nullptr;
        service.reset();
    }
    gCurrent = (outer == this) ? previous_ : outer;
}

size_t World::NextServiceSlot() {
    static std::atomic<size_t> next{0};
    // Relaxed order is enough, since the numbers only have to differ and guard no other data.
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Slot numbers are process-wide, so a world may skip some: adding slot 5 to a world with two slots
// grows the table to six and leaves 2 to 4 null. services_ and serviceOrder_ must grow together,
// because the destructor pops them in step.
void World::AddService(size_t slot, std::unique_ptr<WorldService> service) {
    assert((slot >= serviceSlots_.size() || !serviceSlots_[slot]) && "a service made twice in one world");
    if (slot >= serviceSlots_.size()) serviceSlots_.resize(slot + 1, nullptr);
    serviceSlots_[slot] = service.get();
    services_.push_back(std::move(service));
    serviceOrder_.push_back(slot);
}

World& World::Current() {
    assert(gCurrent && "no engine world exists");
    return *gCurrent;
}
World* World::CurrentOrNull() { return gCurrent; }

// Scopes must end in the reverse order of their creation, since each puts back the pointer it
// found.
WorldScope::WorldScope(World& world) : previous_(gCurrent) { gCurrent = &world; }
WorldScope::~WorldScope() { gCurrent = previous_; }

// ---- entities

Entity* World::CreateEntity(std::string name, Transform* parent) {
    WorldScope scope(*this);
    std::unique_ptr<Entity> e(new Entity(*this, std::move(name)));  // constructor is private to the world
    Entity* raw = e.get();
    // index_ must equal the entity's place in entities_; FreeEntity relies on it to remove an
    // entity without a search.
    raw->index_ = entities_.size();
    entities_.push_back(std::move(e));
    if (parent) {
        raw->SetParent(&parent->entity());
    } else {
        RegisterRoot(*raw);
    }
    return raw;
}

void World::RegisterRoot(Entity& e) {
    // Registering twice is harmless: the second call keeps the existing position.
    if (std::find(roots_.begin(), roots_.end(), &e) != roots_.end()) return;
    roots_.push_back(&e);
}

void World::UnregisterRoot(Entity& e) { std::erase(roots_, &e); }

// Counts only roots of the same scene, so the result is a sibling index and not a position in
// roots_. With A and C in scene 1 and B in scene 2, stored as A, B, C, the index of C is 1. An
// unregistered entity gives -1.
int World::RootIndex(const Entity& e) const {
    int i = 0;
    for (Entity* r : roots_) {
        if (r == &e) return i;
        if (r->scene_ == e.scene_) ++i;
    }
    return -1;
}

void World::MoveRootToIndex(Entity& e, int index) {
    // Removed first, so the index counts the other roots only. For A, B, C, D with B in another
    // scene, moving D to 1 skips B and inserts before C, giving A, B, D, C. An index that is
    // negative or too large puts the entity last.
    std::erase(roots_, &e);
    int seen = 0;
    auto it = roots_.begin();
    for (; it != roots_.end(); ++it) {
        if ((*it)->scene_ != e.scene_) continue;
        if (seen == index) break;
        ++seen;
    }
    roots_.insert(it, &e);
}

std::vector<Entity*> World::RootEntities() const {
    std::vector<Entity*> out;
    for (Entity* r : roots_)
        if (r->scene_ != kPersistentScene) out.push_back(r);
    for (Entity* r : roots_)
        if (r->scene_ == kPersistentScene) out.push_back(r);
    return out;
}

std::vector<Entity*> World::SceneRoots(int sceneHandle) const {
    std::vector<Entity*> out;
    for (Entity* r : roots_)
        if (r->scene_ == sceneHandle) out.push_back(r);
    return out;
}

void World::DestroySceneEntities(int sceneHandle) {
    for (Entity* root : SceneRoots(sceneHandle)) DestroyImmediate(root);
}

void World::DontDestroyOnLoad(Object* object) {
    Entity* e = dynamic_cast<Entity*>(object);
    if (!e)
        if (auto* c = dynamic_cast<Component*>(object)) e = &c->entity();
    if (!e) return;
    if (e->parent_) {
        Debug::LogWarning("DontDestroyOnLoad only works for root entities: '" + e->name() + "'");
        return;
    }
    // Only the root's handle changes. That suffices, because scene teardown picks its victims from
    // the roots and their children go with them.
    e->scene_ = kPersistentScene;
}

void World::Destroy(Object* object, float delay) {
    if (!object) return;
    // The id is stored instead of the pointer, so an object freed before its time is simply not
    // found later. The due time is in scaled game time: a delay of 2 at time 10 falls due at 12,
    // and a time scale of 0 holds it back. Negative delays count as 0.
    pendingDestroy_.push_back({object->objectId(), time_.time + std::max(0.0f, delay)});
}

// An entity goes in phases: mark the subtree, deactivate all its components, send the farewell
// hooks, unlink the top, free the memory. Each phase covers the whole subtree before the next, so
// no OnDestroy runs while a sibling component has yet to be deactivated.
void World::DestroyImmediate(Object* object) {
    if (!object) return;
    WorldScope scope(*this);
    if (auto* e = dynamic_cast<Entity*>(object)) {
        if (e->pendingDestroy_) return;
        // Mark the subtree so re-entrant destroys from hooks are ignored.
        std::vector<Entity*> subtree{e};
        // Walks by index because the vector grows, and may reallocate, while it is being read.
        // Parents come before their children.
        for (size_t i = 0; i < subtree.size(); ++i)
            for (Entity* c : subtree[i]->children_) subtree.push_back(c);
        for (Entity* x : subtree) x->pendingDestroy_ = true;
        // Handles, not pointers, since a hook in the loops below may free a component that is
        // still to be visited.
        std::vector<Handle<Component>> comps;
        for (Entity* x : subtree)
            for (auto& c : x->components_) comps.emplace_back(c.get());
        for (auto& h : comps)
            if (Component* c = h.get()) c->entity_->Deactivate(*c);
        for (auto& h : comps) {
            Component* c = h.get();
            if (!c) continue;
            if (auto* b = ComponentCast<Behaviour>(c)) {
                // A behaviour that never awoke gets no OnDestroy.
                if (b->awoken_) Guarded([&] { b->OnDestroy(); });
            } else if (c->attached_) {
                Guarded([&] { c->OnDetach(); });
            }
        }
        // FreeEntity does not touch the parent's child list or roots_ for the entity it is given,
        // so the top of the subtree must be unlinked here first.
        if (Entity* p = e->parent_) {
            std::erase(p->children_, e);
            e->parent_ = nullptr;
        } else {
            UnregisterRoot(*e);
        }
        FreeEntity(*e);
        return;
    }
    if (auto* c = dynamic_cast<Component*>(object)) {
        // An entity cannot live without its transform, so destroying the transform destroys the
        // entity.
        if (dynamic_cast<Transform*>(c)) {
            DestroyImmediate(&c->entity());
            return;
        }
        if (c->pendingDestroy_) return;
        c->pendingDestroy_ = true;
        c->entity_->DetachAndFree(*c);
        return;
    }
    auto it = std::find_if(looseObjects_.begin(), looseObjects_.end(),
                           [&](const std::unique_ptr<Object>& o) { return o.get() == object; });
    if (it != looseObjects_.end()) {
        looseObjects_.erase(it);
    } else {
        Debug::LogWarning("Destroy: '" + object->name() + "' is an asset owned by its loader and stays");
    }
}

void World::FreeEntity(Entity& e) {
    // Children first; each leaves the lists it is in before it is freed.
    const std::vector<Entity*> children = std::move(e.children_);
    // The children were moved out so the recursion works on a list nothing else changes; the clear
    // gives the moved-from vector a definite empty state.
    e.children_.clear();
    for (Entity* c : children) {
        c->parent_ = nullptr;
        FreeEntity(*c);
    }
    for (auto& c : e.components_)
        if (auto* b = ComponentCast<Behaviour>(c.get())) {
            // The frame lists hold raw pointers, so a behaviour must leave them before its memory
            // goes.
            OnBehaviourDeactivated(*b);
            routines_.StopAllOf(*b);
        }
    const size_t idx = e.index_;
    assert(idx < entities_.size() && entities_[idx].get() == &e);
    // Fills the gap with the last entity instead of shifting the rest. Freeing index 1 of five
    // moves the entity at 4 to 1 and corrects its index_. The order of entities_ therefore means
    // nothing.
    if (idx + 1 != entities_.size()) {
        std::swap(entities_[idx], entities_.back());
        entities_[idx]->index_ = idx;
    }
    // The entity is out of the vector before its destructor runs, so code called from there sees a
    // consistent list.
    std::unique_ptr<Entity> doomed = std::move(entities_.back());
    entities_.pop_back();
    doomed.reset();
}

// The first call for a type fixes the block size and alignment; later calls must not ask for a
// larger size. Pools are held by pointer, so growing the table leaves earlier references valid.
ComponentPool& World::ComponentPoolFor(int32_t typeSlot, size_t size, size_t alignment) {
    assert(typeSlot >= 0);
    const auto slot = static_cast<size_t>(typeSlot);
    if (slot >= componentPools_.size()) componentPools_.resize(slot + 1);
    if (!componentPools_[slot]) componentPools_[slot] = std::make_unique<ComponentPool>(size, alignment);
    assert(componentPools_[slot]->blockSize() >= size);
    return *componentPools_[slot];
}

// ---- behaviours in the frame lists

// The frame lists hold started behaviours only, so the walks need not look
// at a behaviour to learn whether to call it; one waiting for its start joins
// them when it has started.
void World::OnBehaviourActivated(Behaviour& b) {
    if (b.started_) {
        JoinLists(b);
    } else if (!b.startQueued_) {
        b.startQueued_ = true;
        pendingStart_.emplace_back(&b);
    }
}

void World::JoinLists(Behaviour& b) {
    for (int list = 0; list < 3; ++list) {
        // A negative slot means the behaviour is not in that list, which makes a repeated join
        // harmless. Joining appends, so a behaviour enabled again runs after those already listed.
        if ((b.hooks_ & kListHooks[list]) && b.slots_[list] < 0) {
            b.slots_[list] = static_cast<int>(lists_[list].size());
            lists_[list].push_back({&b, b.hookCalls().*kListCalls[list]});
        }
    }
}

void World::OnBehaviourDeactivated(Behaviour& b) {
    for (int list = 0; list < 3; ++list) {
        if (b.slots_[list] >= 0) {
            // Nulled rather than erased, because a walk may be under way and the slots of later
            // entries must stay true.
            lists_[list][static_cast<size_t>(b.slots_[list])].behaviour = nullptr;
            b.slots_[list] = -1;
            ++holes_[list];
        }
    }
    // The handle stays in pendingStart_ and is skipped while the flag is false. If the behaviour
    // is enabled again before the starts run, it is queued twice, but the first entry clears the
    // flag and the second does nothing.
    if (b.startQueued_) b.startQueued_ = false;  // queued again when enabled
}

void World::Compact(int list) {
    auto& v = lists_[list];
    size_t out = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].behaviour) continue;
        // Entries keep their order, and out never passes i, so copying in place is sound. A, null,
        // B becomes A, B, and the slot of B goes from 2 to 1.
        v[out] = v[i];
        v[out].behaviour->slots_[list] = static_cast<int>(out);
        ++out;
    }
    v.resize(out);
    holes_[list] = 0;
}

void World::Walk(int list) {
    auto& v = lists_[list];
    const size_t count = v.size();  // behaviours that join during the walk are called from the next one
    size_t i = 0;
    // The handler sits outside the loop: a hook that throws is logged and
    // the walk goes on with the next behaviour. Each entry is read afresh,
    // since a hook may take a behaviour out of the list or grow it.
    while (i < count) {
        try {
            for (; i < count; ++i) {
                const Listed entry = v[i];
                if (entry.behaviour) entry.call(*entry.behaviour);
            }
        } catch (const std::exception& e) {
            Debug::LogException(e);
            // Steps past the behaviour that threw; without this it would be called again forever.
            ++i;
        } catch (...) {
            Debug::LogError("unknown exception in a frame hook");
            ++i;
        }
    }
    if (holes_[list]) Compact(list);
}

void World::RunStarts() {
    while (!pendingStart_.empty()) {
        std::vector<Handle<Behaviour>> batch;
        // Swapped out because a start may activate more behaviours. Those form the next batch,
        // which the outer loop still runs in this call.
        batch.swap(pendingStart_);
        for (auto& h : batch) {
            Behaviour* b = h.get();
            if (!b || !b->startQueued_) continue;
            b->startQueued_ = false;
            if (b->started_ || !b->isActiveAndEnabled()) continue;
            // Set before the call, so a behaviour that disables and enables itself inside Start
            // joins the lists directly instead of being queued for a second start.
            b->started_ = true;
            Guarded([&] { b->Start(); });
            // It may have been destroyed, disabled or deactivated by its start.
            if ((b = h.get()) && b->enabledNotified_) JoinLists(*b);
        }
    }
}

// ---- the frame

namespace {

bool FixedStepDue(const TimeState& t) {
    constexpr double kEpsilon = 1e-9;
    // The tolerance keeps a step from slipping to the next frame through rounding in the summed
    // times. A step length of 0 is never due, which also keeps the loop in RunFixedSteps finite.
    return t.fixedDeltaTime > 0 && t.fixedTime + t.fixedDeltaTime <= t.time + kEpsilon;
}

}  // namespace

// Catches up with game time in whole steps: with a step of 0.02 and a time of 0.05, two steps run
// and 0.01 is left for later frames. At half speed each step adds 0.04 to the unscaled fixed time.
void World::RunFixedSteps() {
    TimeState& t = time_;
    while (FixedStepDue(t)) {
        t.fixedTime += t.fixedDeltaTime;
        t.fixedUnscaledTime += t.timeScale > 0 ? t.fixedDeltaTime / t.timeScale : 0;
        t.inFixedTimeStep = true;
        if (!lists_[kListFixed].empty()) Walk(kListFixed);
        onPhysicsStep.Invoke(static_cast<float>(t.fixedDeltaTime));
        routines_.RunFixedPhase();
        t.inFixedTimeStep = false;
    }
}

void World::RunDestroys() {
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (const auto& p : pendingDestroy_) (p.due <= time_.time + 1e-9 ? due : later).push_back(p);
    // The list is settled before anything is destroyed, since hooks may call Destroy. Such
    // requests join the new list and wait for the next frame, even with no delay.
    pendingDestroy_ = std::move(later);
    for (const auto& p : due)
        if (Object* o = ObjectTable::Resolve(p.id)) DestroyImmediate(o);
}

void World::ScheduleAtEndOfFrame(std::function<void()> action) {
    if (!inFrame_) {
        action();
        return;
    }
    endOfFrameActions_.push_back(std::move(action));
}

void World::Tick(double unscaledDelta) {
    WorldScope scope(*this);
    inFrame_ = true;
    TimeState& t = time_;
    unscaledDelta = std::max(0.0, unscaledDelta);
    ++t.frameCount;
    t.unscaledDeltaTime = unscaledDelta;
    t.unscaledTime += unscaledDelta;
    t.realtimeSinceStartup += unscaledDelta;
    // The cap applies after scaling and also limits how many fixed steps one slow frame can cause.
    // The unscaled clocks above ignore it.
    t.deltaTime = std::min(unscaledDelta * t.timeScale, t.maximumDeltaTime);
    t.time += t.deltaTime;

    // Each step is called only when it has work, so a frame of a world with
    // nothing to do is the clock's arithmetic and a row of tests.
    DrainPosted();
    onEarlyUpdate.Invoke();
    if (!pendingStart_.empty()) RunStarts();
    if (FixedStepDue(t)) RunFixedSteps();
    // A second pass for behaviours activated during the fixed steps, so they start before this
    // frame's updates.
    if (!pendingStart_.empty()) RunStarts();
    if (!lists_[kListUpdate].empty()) Walk(kListUpdate);
    routines_.RunFramePhase();
    if (!lists_[kListLate].empty()) Walk(kListLate);
    routines_.RunEndOfFramePhase();
    onEndOfFrame.Invoke();
    if (!pendingDestroy_.empty()) RunDestroys();
    // Cleared before the actions run, so one that schedules another has it executed on the spot.
    inFrame_ = false;
    while (!endOfFrameActions_.empty()) {
        auto actions = std::move(endOfFrameActions_);
        endOfFrameActions_.clear();
        for (auto& a : actions) Guarded(a);
    }
}

void World::AdvanceFrames(int frames, double delta) {
    for (int i = 0; i < frames; ++i) Tick(delta);
}

void World::AdvanceSeconds(double seconds, double delta) {
    if (delta <= 0) return;
    // Whole frames only, so the count does not depend on rounding.
    const int frames = static_cast<int>(seconds / delta + 0.5);
    AdvanceFrames(frames, delta);
}

// ---- main-thread queue

void World::Post(std::function<void()> action) {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(action));
    hasPosted_.store(true, std::memory_order_release);
}

void World::DrainPostedActions() {
    {
        std::lock_guard lock(postMutex_);
        // Cleared under the same lock that Post holds when it sets the flag, so an action posted
        // after the swap raises it again and is not missed.
        hasPosted_.store(false, std::memory_order_relaxed);
        if (posted_.empty()) return;
        draining_.swap(posted_);
    }
    // Runs without the lock, so an action may call Post itself; what it posts waits for the next
    // drain.
    for (auto& a : draining_) Guarded(a);
    draining_.clear();
}

// ---- application events

void World::ForEachActiveBehaviour(const std::function<void(Behaviour&)>& fn) {
    // Collected up front and checked again before each call, because one handler may destroy or
    // disable behaviours still to come.
    std::vector<Handle<Behaviour>> all;
    for (Entity* root : RootEntities()) root->CollectBehaviours(all);
    for (auto& h : all)
        if (Behaviour* b = h.get(); b && b->isActiveAndEnabled()) Guarded([&] { fn(*b); });
}

void World::SendApplicationPause(bool paused) {
    WorldScope scope(*this);
    ForEachActiveBehaviour([paused](Behaviour& b) { b.OnApplicationPause(paused); });
}
void World::SendApplicationFocus(bool focused) {
    WorldScope scope(*this);
    ForEachActiveBehaviour([focused](Behaviour& b) { b.OnApplicationFocus(focused); });
}
void World::SendApplicationQuit() {
    WorldScope scope(*this);
    ForEachActiveBehaviour([](Behaviour& b) { b.OnApplicationQuit(); });
}

}  // namespace engine
