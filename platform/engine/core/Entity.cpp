/*
 * Builds entities and keeps their parent links, cached activeInHierarchy_ flags and component
 * lists consistent while component hooks run. SetActive and SetParent both end in RefreshActive,
 * which updates flags first and then calls Activate or Deactivate on the components of changed
 * entities. Attach feeds new components into the same Activate, and DetachAndFree runs Deactivate
 * before freeing. Hooks can destroy entities or components, so RefreshActive, DetachAndFree and
 * DeliverMessage work from Handles that turn null. Tree walks such as Find use an explicit stack
 * and push children in reverse, so they pop in sibling order.
 */
#include "engine/core/Entity.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Empty parts are dropped, so "/A//B/" gives {"A", "B"} and "/" gives nothing. The parts are views
// into path, whose text must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}
}  // namespace

// The Transform is wired up by hand instead of through Attach, so it is the first component and
// exists before any hook can run.
Entity::Entity(World& world, std::string name)
    : Object(std::move(name)), world_(&world), scene_(world.activeSceneHandle()) {
    static const int32_t transformSlot = ComponentTypeSlot(typeid(Transform));
    ComponentPool& pool = PoolFor(transformSlot, sizeof(Transform), alignof(Transform));
    ComponentPtr t(pool.Construct<Transform>(), ComponentDeleter(&pool));
    transform_ = static_cast<Transform*>(t.get());
    t->typeSlot_ = transformSlot;
    t->entity_ = this;
    // Marked as attached up front, so a later Activate does not call OnAttach on the Transform.
    t->attached_ = true;
    transform_->Touch();
    components_.push_back(std::move(t));
}

Entity::~Entity() = default;

Entity* Entity::Create(std::string name, Transform* parent) {
    return World::Current().CreateEntity(std::move(name), parent);
}

// Only the root's scene_ counts. A child's own value may be stale, because SetParent does not
// update it when the entity moves under a parent.
int Entity::sceneHandle() const {
    const Entity* e = this;
    while (e->parent_) e = e->parent_;
    return e->scene_;
}

// ---- activation

void Entity::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// parentActive must be the parent's activeInHierarchy_, or true for a root.
void Entity::RefreshActive(bool parentActive) {
    // Flags first for the whole subtree, then hooks, parents before children.
    std::vector<Handle<Entity>> changed;
    std::vector<std::pair<Entity*, bool>> stack{{this, parentActive}};
    while (!stack.empty()) {
        auto [e, pActive] = stack.back();
        stack.pop_back();
        const bool now = pActive && e->activeSelf_;
        // Descendants depend only on this result and their own flags, so an unchanged entity ends
        // the walk here. If A is switched off while its child B is already off, B's children are
        // not visited.
        if (now == e->activeInHierarchy_) continue;  // this subtree keeps its state
        e->activeInHierarchy_ = now;
        changed.emplace_back(e);
        for (auto it = e->children_.rbegin(); it != e->children_.rend(); ++it) stack.push_back({*it, now});
    }
    for (auto& h : changed) {
        Entity* e = h.get();
        if (!e) continue;
        // Indexed rather than iterated, because a hook may add components and reallocate the
        // vector. The active flag is read again for each component, since a hook may also have
        // toggled the entity.
        for (size_t i = 0; i < e->components_.size(); ++i) {
            Component& c = *e->components_[i];
            if (e->activeInHierarchy_) {
                e->Activate(c);
            } else {
                e->Deactivate(c);
            }
            if (!h) break;  // destroyed by a hook
        }
    }
}

// Brings one component up to date with its active entity. A plain component gets OnAttach once; a
// behaviour gets Awake once, even while disabled, and OnEnable each time it becomes both enabled
// and active.
void Entity::Activate(Component& c) {
    if (!activeInHierarchy_ || c.pendingDestroy_) return;
    auto* b = ComponentCast<Behaviour>(&c);
    if (!b) {
        if (!c.attached_) {
            c.attached_ = true;
            Guarded([&] { c.OnAttach(); });
        }
        return;
    }
    Handle<Behaviour> alive(b);
    if (!b->awoken_) {
        // Set before the hook runs, so a nested activation from inside Awake cannot call it a
        // second time.
        b->awoken_ = true;
        Guarded([&] { b->Awake(); });
        if (!alive) return;
    }
    // Checked after Awake, which may have disabled the behaviour or deactivated the entity.
    // enabledNotified_ pairs each OnEnable with one later OnDisable.
    if (b->enabled_ && !b->enabledNotified_ && activeInHierarchy_) {
        b->enabledNotified_ = true;
        world_->OnBehaviourActivated(*b);
        Guarded([&] { b->OnEnable(); });
    }
}

// Plain components are not told about deactivation and stay attached. OnDisable goes only to a
// behaviour that had been notified as enabled.
void Entity::Deactivate(Component& c) {
    auto* b = ComponentCast<Behaviour>(&c);
    if (!b) return;
    if (b->enabledNotified_) {
        b->enabledNotified_ = false;
        world_->OnBehaviourDeactivated(*b);
        Guarded([&] { b->OnDisable(); });
    }
    world_->routines().StopAllOf(*b);
}

ComponentPool& Entity::PoolFor(int32_t typeSlot, size_t size, size_t alignment) {
    return world_->ComponentPoolFor(typeSlot, size, alignment);
}

void Entity::Attach(ComponentPtr component) {
    Component& c = *component;
    // The AddComponent template has already set the slot; a component made elsewhere takes it from
    // its dynamic type here.
    if (c.typeSlot_ < 0) c.typeSlot_ = ComponentTypeSlot(typeid(c));
    c.entity_ = this;
    components_.push_back(std::move(component));
    // On an inactive entity the first hooks wait until RefreshActive turns it on.
    if (activeInHierarchy_) {
        WorldScope scope(*world_);
        Activate(c);
    }
}

Component* Entity::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

// Teardown runs OnDisable, then OnDestroy for a behaviour that was awoken, or OnDetach for an
// attached plain component. Each hook may already have freed the component, hence the checks of
// alive.
void Entity::DetachAndFree(Component& c) {
    Handle<Component> alive(&c);
    Deactivate(c);
    if (!alive) return;
    if (auto* b = ComponentCast<Behaviour>(&c)) {
        if (b->awoken_) Guarded([&] { b->OnDestroy(); });
        if (!alive) return;
        // Repeated after OnDestroy, because that hook may have enabled the behaviour again or
        // started routines just before it is freed.
        world_->OnBehaviourDeactivated(*b);
        world_->routines().StopAllOf(*b);
    } else if (c.attached_) {
        Guarded([&] { c.OnDetach(); });
        if (!alive) return;
    }
    // Searched for only now, since the hooks may have shifted the list. Erasing the entry is what
    // frees the component.
    auto it =
        std::find_if(components_.begin(), components_.end(), [&](const ComponentPtr& p) { return p.get() == &c; });
    if (it != components_.end()) components_.erase(it);
}

// Inactive and disabled behaviours are included, each entity's own before those of its children.
void Entity::CollectBehaviours(std::vector<Handle<Behaviour>>& out) const {
    for (const auto& c : components_)
        if (auto* b = ComponentCast<Behaviour>(c.get())) out.emplace_back(b);
    for (Entity* child : children_) child->CollectBehaviours(out);
}

// ---- hierarchy

void Entity::SetParent(Entity* parent, int siblingIndex) {
    // A cycle would make every walk up the parents endless, so the request is refused and the
    // hierarchy stays as it was.
    if (parent == this || (parent && parent->IsChildOf(*this))) {
        Debug::LogError("cannot parent '" + name() + "' under itself or its descendant");
        return;
    }
    if (parent && parent->world_ != world_) {
        Debug::LogError("cannot parent '" + name() + "' under an entity of another world");
        return;
    }
    // Read before the links change, while the climb still reaches the old root. Detaching a child
    // from a root in scene 3 thus gives it scene 3.
    const int scene = sceneHandle();
    if (parent_ != parent) {
        if (parent_) {
            std::erase(parent_->children_, this);
        } else {
            world_->UnregisterRoot(*this);
        }
        parent_ = parent;
        if (parent) {
            parent->children_.push_back(this);
        } else {
            scene_ = scene;  // a detached entity stays in its scene
            world_->RegisterRoot(*this);
        }
    }
    // With a negative index a newly moved child stays last, and one whose parent is unchanged
    // keeps its place.
    if (siblingIndex >= 0) SetSiblingIndex(siblingIndex);
    transform_->Touch();
    // The new parent may differ in activity: an active entity moved under an inactive one is
    // deactivated with its subtree.
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

int Entity::siblingIndex() const {
    if (!parent_) return world_->RootIndex(*this);
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index applies to the list after this entity is taken out. With children A, B, C, moving A to
// 1 gives B, A, C; values past the end put it last and negative ones first.
void Entity::SetSiblingIndex(int index) {
    if (!parent_) {
        world_->MoveRootToIndex(*this, std::max(0, index));
        return;
    }
    auto& s = parent_->children_;
    std::erase(s, this);
    const size_t at = std::min(static_cast<size_t>(std::max(0, index)), s.size());
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), this);
}

// The climb starts at the entity itself, so it counts as its own child.
bool Entity::IsChildOf(const Entity& ancestor) const {
    for (const Entity* e = this; e; e = e->parent_)
        if (e == &ancestor) return true;
    return false;
}

// Each part is matched against direct children, active or not, and the first sibling with that
// name is taken without trying later ones.
Entity* Entity::FindChild(std::string_view nameOrPath) const {
    const Entity* at = this;
    for (std::string_view part : SplitPath(nameOrPath)) {
        const Entity* next = nullptr;
        for (Entity* c : at->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    // A path with no parts never leaves this entity and gives null.
    return at == this ? nullptr : const_cast<Entity*>(at);
}

// ---- messages

void Entity::SendMessage(std::string_view message, const std::any& argument) {
    DeliverMessage(message, argument, false);
}

void Entity::BroadcastMessage(std::string_view message, const std::any& argument) {
    DeliverMessage(message, argument, true);
}

void Entity::DeliverMessage(std::string_view message, const std::any& argument, bool descendants) {
    if (!activeInHierarchy_) return;
    // All targets are gathered before the first delivery, so handlers can change the hierarchy
    // without disturbing the walk. Components added meanwhile do not receive this message, and
    // destroyed ones are skipped.
    std::vector<Handle<Component>> targets;
    std::vector<const Entity*> stack{this};
    while (!stack.empty()) {
        const Entity* e = stack.back();
        stack.pop_back();
        if (!e->activeInHierarchy_) continue;
        for (const auto& c : e->components_) targets.emplace_back(c.get());
        if (!descendants) break;
        for (auto it = e->children_.rbegin(); it != e->children_.rend(); ++it) stack.push_back(*it);
    }
    WorldScope scope(*world_);
    for (auto& h : targets)
        if (Component* c = h.get()) Guarded([&] { MessageRegistry::Deliver(*c, message, argument); });
}

// ---- world look-ups

std::vector<Entity*> Entity::Roots() {
    World* w = World::CurrentOrNull();
    return w ? w->RootEntities() : std::vector<Entity*>{};
}

// Matches the end of an entity's path: "Hull/Gun" finds a Gun whose parent is Hull at any depth,
// while "/Hull/Gun" also needs Hull to be a root.
Entity* Entity::Find(std::string_view nameOrPath) {
    const auto parts = SplitPath(nameOrPath);
    if (parts.empty()) return nullptr;
    const bool fromRoot = !nameOrPath.empty() && nameOrPath.front() == '/';
    auto matches = [&](const Entity* e) {
        // the last part names e, the ones before name its ancestors in order
        const Entity* at = e;
        for (size_t i = parts.size(); i-- > 0;) {
            if (!at || at->name() != parts[i]) return false;
            if (i > 0) at = at->parent_;
        }
        // Here at is the entity that matched the first part, since the loop does not climb past
        // it.
        return !fromRoot || at->parent_ == nullptr;
    };
    std::vector<Entity*> stack;
    for (Entity* root : Roots()) {
        stack.assign(1, root);
        while (!stack.empty()) {
            Entity* e = stack.back();
            stack.pop_back();
            if (!e->activeInHierarchy_) continue;
            if (matches(e)) return e;
            for (auto it = e->children_.rbegin(); it != e->children_.rend(); ++it) stack.push_back(*it);
        }
    }
    return nullptr;
}

// Results come root by root, parents before children, and that order decides which entity
// FindWithTag returns.
std::vector<Entity*> Entity::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<Entity*> out;
    std::vector<Entity*> stack;
    for (Entity* root : Roots()) {
        stack.assign(1, root);
        while (!stack.empty()) {
            Entity* e = stack.back();
            stack.pop_back();
            if (!e->activeInHierarchy_) continue;
            if (e->tag_ == tag) out.push_back(e);
            for (auto it = e->children_.rbegin(); it != e->children_.rend(); ++it) stack.push_back(*it);
        }
    }
    return out;
}

Entity* Entity::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
