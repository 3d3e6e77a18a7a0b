/*
 * Keeps one weight-sorted pool per world and walks it from the engine's three update callbacks.
 * Registration inserts the object and, when the pool knows no driver, creates one. Each callback
 * first asks IsWalker, which lets a single driver through, then runs the matching pass of Walk.
 * The pool holds raw pointers, so an object has to be removed before it is destroyed.
 */
#include "framework/core/BeManageredUpdateController.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/ExceptionText.h"

namespace game {
namespace {

class ManagedPool : public engine::WorldService {
public:
    explicit ManagedPool(engine::World& world) : world_(world) {}

    void Add(IBeManageredObject& b) {
        for (const auto& e : entries)
            if (e.object == &b) return;
        const int32_t weight = b.ExcuteWeight();
        // Inserting behind the last heavier-or-equal entry keeps the pool
        // sorted from high to low, which is all a full sort would give.
        auto at = std::upper_bound(entries.begin(), entries.end(), weight,
                                   [](int32_t w, const BeManageredUpdateController::Entry& e) { return w > e.weight; });
        // With weights 30, 20, 20, 10 a new 20 lands at index 3, so equal weights run in
        // registration order.
        entries.insert(at, {&b, weight});
        EnsureDriver();
    }

    // Erasing keeps the others in order; removing an object that is not in the pool changes
    // nothing.
    void Remove(IBeManageredObject& b) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.object == &b; });
        if (it != entries.end()) entries.erase(it);
    }

    enum class Pass { Update, Late, Fixed };
    template <Pass P>
    void Walk() {
        // Size and entry are read anew at each step because a callback may add or remove objects,
        // and an iterator held across that call could dangle.
        for (size_t i = 0; i < entries.size(); ++i) {
            IBeManageredObject* o = entries[i].object;
            if (!o->NeedBeExcute()) continue;
            // One broken object must not cost every lighter one its frame.
            try {
                if constexpr (P == Pass::Update) {
                    o->MUpdate();
                } else if constexpr (P == Pass::Late) {
                    o->MLateUpdate();
                } else {
                    o->MFixedUpdate();
                }
            } catch (const std::exception& e) {
                DLoger::LError("托管更新出现异常：" + ExceptionText(e));
            } catch (...) {
                DLoger::LError("托管更新出现异常：" + UnknownExceptionText());
            }
        }
    }

    std::vector<BeManageredUpdateController::Entry> entries;
    // A handle rather than a pointer: it reads as empty once the driver is destroyed, which lets
    // IsWalker pass the role on.
    engine::Handle<BeManageredUpdateController> walker;

private:
    void EnsureDriver() {
        // The flag covers the time before walker is set: an object registering while the driver is
        // being built must not create a second one.
        if (walker || creating_) return;
        creating_ = true;
        engine::Entity* e = world_.CreateEntity("BeManageredUpdateController");
        world_.DontDestroyOnLoad(e);
        walker = e->AddComponent<BeManageredUpdateController>();
        creating_ = false;
    }

    engine::World& world_;
    bool creating_ = false;
};

ManagedPool& PoolOf(engine::World& world) { return world.Service<ManagedPool>(); }

// A component belongs to the world of its entity, any other object to the
// current one.
engine::World& WorldOf(IBeManageredObject& b) {
    // The interface is not itself a Component, so this cross-cast succeeds only for objects that
    // derive from both.
    if (auto* c = dynamic_cast<engine::Component*>(&b)) return c->entity().world();
    return engine::World::Current();
}

}  // namespace

void BeManageredUpdateController::AddToPool(IBeManageredObject& b) { PoolOf(WorldOf(b)).Add(b); }
void BeManageredUpdateController::RemoveFromPool(IBeManageredObject& b) { PoolOf(WorldOf(b)).Remove(b); }
void BeManageredUpdateController::AddToPool(IBeManageredObject& b, engine::World& world) { PoolOf(world).Add(b); }
void BeManageredUpdateController::RemoveFromPool(IBeManageredObject& b, engine::World& world) {
    // A world without a pool has nothing to remove, so a null result simply ends the call.
    if (auto* pool = world.FindService<ManagedPool>()) pool->Remove(b);
}
const std::vector<BeManageredUpdateController::Entry>& BeManageredUpdateController::pool() {
    return PoolOf(engine::World::Current()).entries;
}
const std::vector<BeManageredUpdateController::Entry>& BeManageredUpdateController::pool(engine::World& world) {
    return PoolOf(world).entries;
}

void BeManageredUpdateController::Awake() {
    ManagedPool& pool = PoolOf(entity().world());
    // A driver placed in a scene claims a free role here, and EnsureDriver then creates none.
    if (!pool.walker) pool.walker = this;
}

bool BeManageredUpdateController::IsWalker() {
    ManagedPool& pool = PoolOf(entity().world());
    if (pool.walker.get() == this) return true;
    if (pool.walker) return false;
    pool.walker = this;  // the walking driver is gone: take over
    return true;
}

void BeManageredUpdateController::Update() {
    if (IsWalker()) PoolOf(entity().world()).Walk<ManagedPool::Pass::Update>();
}
void BeManageredUpdateController::LateUpdate() {
    if (IsWalker()) PoolOf(entity().world()).Walk<ManagedPool::Pass::Late>();
}
void BeManageredUpdateController::FixedUpdate() {
    if (IsWalker()) PoolOf(entity().world()).Walk<ManagedPool::Pass::Fixed>();
}

void RegisterBeManageredUpdateControllerTypes() {
    engine::ComponentRegistry::Register<BeManageredUpdateController>("BeManageredUpdateController");
}

}  // namespace game
