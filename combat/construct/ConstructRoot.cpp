/*
 * Keeps the placed objects in lists by type and, for a battle, derives from them a cell index, a
 * bounding box and the list of materials that must follow the root. FinishBuildInGameScene has to
 * run before UpdateBound and before a slide ends, since both walk the cell index it fills.
 * AnimateIn creates the tween that AnimateOut reuses; both slides end in OnAnimateInFinished,
 * which picks the callback by isAnimateStateIn. While updateMat is set, LateUpdate passes the
 * root's position to the gathered materials.
 */
#include "combat/construct/ConstructRoot.h"

#include <algorithm>

#include "combat/construct/BaseConstructBridge.h"
#include "combat/construct/ConstructConstants.h"
#include "combat/construct/ConstructObject.h"
#include "combat/construct/IConstructRemoveAll.h"
#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"
#include "engine/math/Random.h"
#include "engine/math/Vector4.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/DLoger.h"
#include "framework/ui/TPosition.h"

namespace game {

engine::Event<ConstructRoot&>& ConstructRoot::onBuildInGameScene(engine::World& world) {
    return engine::WorldLocal<engine::Event<ConstructRoot&>, struct ConstructRootBuiltTag>::In(world);
}

// Files the object under its present TypeID, which must be set by now and stay the same until
// removal, because RemoveObjectOutRoot looks in the list of that id. There is no check for an
// object already listed: put in twice, it appears twice, and one removal takes out one entry.
void ConstructRoot::PutObjectInRoot(ConstructObject& co) {
    if (ObjectList* list = ObjectsOf(co.TypeID)) {
        list->emplace_back(&co);
        return;
    }
    SceneObjs.emplace_back(co.TypeID, ObjectList{&co});
}

void ConstructRoot::RemoveObjectOutRoot(ConstructObject& co) {
    ObjectList* list = ObjectsOf(co.TypeID);
    if (!list) return;
    const auto it = std::find(list->begin(), list->end(), &co);
    // The emptied list stays so that the type keeps its place in the order. DicIntPosObj is not
    // touched here; it changes at the next FinishBuildInGameScene.
    if (it != list->end()) list->erase(it);
}

void ConstructRoot::OnRemoveAll() {
    for (const auto& c : entity().components())
        if (auto* r = dynamic_cast<IConstructRemoveAll*>(c.get())) r->OnRemoveAll();
}

ConstructRoot::ObjectList* ConstructRoot::ObjectsOf(std::string_view typeID) {
    for (auto& [type, list] : SceneObjs)
        if (type == typeID) return &list;
    return nullptr;
}

const ConstructRoot::ObjectList* ConstructRoot::ObjectsOf(std::string_view typeID) const {
    for (const auto& [type, list] : SceneObjs)
        if (type == typeID) return &list;
    return nullptr;
}

// Handles whose object is gone are skipped, so the result, and with it ObjectCount, can be smaller
// than the lists.
std::vector<ConstructObject*> ConstructRoot::AllObjects() const {
    std::vector<ConstructObject*> out;
    for (const auto& [type, list] : SceneObjs)
        for (const auto& h : list)
            if (ConstructObject* co = h.get()) out.push_back(co);
    return out;
}

ConstructObject* ConstructRoot::FirstObjectOf(std::string_view typeID) const {
    if (const ObjectList* list = ObjectsOf(typeID))
        for (const auto& h : *list)
            if (ConstructObject* co = h.get()) return co;
    return nullptr;
}

// ---------------------------------------------------------------- the battle

void ConstructRoot::FinishBuildInGameScene(bool isAnimateRoot) {
    DicIntPosObj.clear();
    // The key is the object's own cell alone; cells filled by extra parts are found through Poses.
    // If two objects share an index, the later one in SceneObjs order stays.
    for (ConstructObject* co : AllObjects()) DicIntPosObj[co->IntPos()] = co;
    if (isAnimateRoot) {
        for (const auto& [typeID, list] : SceneObjs) {
            // One live object stands for its whole type, and just the first mesh renderer found in
            // it is looked at.
            ConstructObject* first = FirstObjectOf(typeID);
            const auto* renderer = first ? first->GetComponentInChildren<engine::MeshRenderer>() : nullptr;
            engine::Material* material = renderer ? renderer->sharedMaterial() : nullptr;
            if (!material || !material->name().ends_with("_wp")) continue;
            // Several types can share a material, and the pool is not cleared between builds, so a
            // material already held is not added again.
            const bool known = std::any_of(worldPosMatPool.begin(), worldPosMatPool.end(),
                                           [&](const auto& h) { return h.get() == material; });
            if (!known) worldPosMatPool.emplace_back(material);
        }
    }
    // Raised last, so that listeners find the cell index and the material pool filled.
    onBuildInGameScene(entity().world()).Invoke(*this);
}

void ConstructRoot::UpdateBound() {
    // Starting from cell (0, 0, 0) gives a map without objects the box of a single cell.
    XYZPos m{0, 0, 0};
    for (const auto& [index, h] : DicIntPosObj) {
        const ConstructObject* co = h.get();
        if (!co) continue;
        for (const XYZPos& p : co->Poses) {
            m.x = std::max(m.x, p.x);
            m.y = std::max(m.y, p.y);
            m.z = std::max(m.z, p.z);
        }
    }
    constexpr float w = ConstructConstants::RECT_WIDTH;
    constexpr float h = ConstructConstants::RECT_HEIGHT;
    // Cells are centred on their position in x and z but stand on it in y. With cells 3 wide and 2
    // high and a highest cell of (9, 1, 9), the far corner is (28.5, 4, 28.5) and the near one
    // (-1.5, 0, -1.5) in the root's axes.
    const engine::Vector3 far = transform().TransformPoint(
        {(static_cast<float>(m.x) + 0.5f) * w, h * static_cast<float>(m.y) + h, (static_cast<float>(m.z) + 0.5f) * w});
    const engine::Vector3 near = transform().TransformPoint({-w / 2, 0, -w / 2});
    const engine::Vector3 extend{BOUND_EXTEND, BOUND_EXTEND, BOUND_EXTEND};
    // A turned root can swap which corner is smaller on an axis, hence the minimum and maximum per
    // axis. The box is in world units for where the root stands now and does not follow it
    // afterwards.
    BoundMin = engine::Vector3::Min(far, near) - extend;
    BoundMax = engine::Vector3::Max(far, near) + extend;
}

// Needs UpdateBound first. For the corners worked out there, with the root unturned at the origin,
// x is drawn between -1.5 and 28.5.
engine::Vector3 ConstructRoot::GetRandomPosition() const {
    const auto draw = [](float low, float high) { return engine::Random::Range(low, high); };
    return {draw(BoundMin.x + BOUND_EXTEND, BoundMax.x - BOUND_EXTEND),
            draw(BoundMin.y + BOUND_EXTEND, BoundMax.y - BOUND_EXTEND),
            draw(BoundMin.z + BOUND_EXTEND, BoundMax.z - BOUND_EXTEND)};
}

void ConstructRoot::AnimateIn(std::function<void()> inCB) {
    inCallBack = std::move(inCB);
    isAnimateStateIn = true;
    if (!tpos) {
        auto* tween = entity().AddComponent<TPosition>();
        tween->duration = ANI_DURATION;
        tween->useWorldPos = true;
        tpos = tween;
        // The handler captures this, so the subscription is kept and dropped in OnDestroy.
        // Subscribing only when the tween is made keeps a second slide from reporting its end
        // twice.
        tweenSub_ = tween->onTweenFinished.Subscribe([this](bool forward) { OnAnimateInFinished(forward); });
    }
    const ConstructObject* entrance = FirstObjectOf(ConstructConstants::ENTRANCE_ID);
    // The vector from the entrance to the root; adding it to the target puts the entrance, not the
    // root, on the bridge. With the root at x 0, the entrance at 6 and the bridge at 100, the root
    // stops at 94 and the entrance at 100. Without an entrance the root itself goes there.
    const engine::Vector3 offset =
        entrance ? transform().position() - entrance->transform().position() : engine::Vector3::zero;
    // The first call may create the bridge at the root's present position, so it has to come
    // before the tween moves the root.
    Construct_EntranceBridge* bridge = EntranceBrige();
    const engine::Vector3 at = bridge ? bridge->transform().position() : transform().position();
    const engine::Vector3 right = bridge ? bridge->transform().right() : transform().right();
    tpos->from = at + right * ANI_OFFSET + offset;
    tpos->to = at + offset;
    tpos->SetPercent(0);
    tpos->Play(true);
    updateMat = true;
}

void ConstructRoot::AnimateOut(std::function<void()> outCB) {
    outCallBack = std::move(outCB);
    isAnimateStateIn = false;
    if (!tpos) {
        // A map always slides in before it slides out; without that slide
        // there is nothing to slide back, and the callback runs now.
        if (auto cb = std::exchange(outCallBack, nullptr)) cb();
        return;
    }
    // Reads the handle without creating a bridge: ExitBrige must have been called earlier for its
    // axis to count, otherwise the root's own right axis is used.
    const Construct_ExitBridge* bridge = exitBridge.get();
    const engine::Vector3 right = bridge ? bridge->transform().right() : transform().right();
    tpos->from = transform().position();
    tpos->to = tpos->from - right * ANI_OFFSET;
    tpos->SetPercent(0);
    tpos->Play(true);
    updateMat = true;
}

void ConstructRoot::OnAnimateInFinished(bool) {
    // Cleared before the callbacks, because one of them may start another slide, which sets it
    // again.
    updateMat = false;
    if (isAnimateStateIn) {
        // Objects are told of the arrival before the callback runs, so start positions are already
        // handed over when the caller goes on.
        for (const auto& [index, h] : DicIntPosObj)
            if (ConstructObject* co = h.get()) co->OnRootAnimateInFinished();
        // The stored callback is emptied before it is called, so it runs once, and a new callback
        // stored from inside it is not wiped.
        if (auto cb = std::exchange(inCallBack, nullptr)) cb();
    } else if (auto cb = std::exchange(outCallBack, nullptr)) {
        cb();
    }
}

// Returns the bridge already held, or creates one and stores it only if it carries the expected
// component. A failed try stores nothing, so the next call tries and logs again.
template <typename Bridge>
Bridge* ConstructRoot::MakeBridge(const std::string& path, engine::Handle<Bridge>& bridge) {
    if (bridge) return bridge.get();
    const auto* tmpl = path.empty() ? nullptr : engine::Resources::Load<engine::EntityTemplate>(path);
    if (!tmpl) {
        if (const auto& log = DLoger::Error()) log->L("construct map: no bridge template at '" + path + "'");
        return nullptr;
    }
    // Instantiate is given no world, so the scope makes the root's world the current one for it.
    engine::WorldScope scope(entity().world());
    engine::Entity* e =
        engine::Instantiate(*tmpl, transform().position(), transform().rotation(), transform().parent());
    Bridge* made = e ? e->GetComponent<Bridge>() : nullptr;
    if (!made) {
        if (const auto& log = DLoger::Error()) log->L("construct map: the template '" + path + "' is no such bridge");
        // An instance of the wrong kind would otherwise stay in the scene with nothing referring
        // to it.
        if (e) engine::Object::Destroy(e);
        return nullptr;
    }
    bridge = made;
    return made;
}

Construct_EntranceBridge* ConstructRoot::EntranceBrige() { return MakeBridge(entranceBridgeTemplate, entranceBridge); }

Construct_ExitBridge* ConstructRoot::ExitBrige() { return MakeBridge(exitBridgeTemplate, exitBridge); }

void ConstructRoot::LateUpdate() {
    if (!updateMat) return;
    const engine::Vector3 p = transform().position();
    // These are shared materials, so one write reaches all the renderers that use them.
    for (const auto& h : worldPosMatPool)
        if (engine::Material* material = h.get()) material->SetVector("_Offset", engine::Vector4{p.x, p.y, p.z, 0});
}

void ConstructRoot::OnDestroy() { tweenSub_.Reset(); }

void RegisterConstructRootTypes() {
    engine::ComponentRegistry::Register<ConstructRoot>("ConstructRoot")
        .Field("boundXZ", &ConstructRoot::boundXZ)
        .Field("entranceBridgeTemplate", &ConstructRoot::entranceBridgeTemplate)
        .Field("exitBridgeTemplate", &ConstructRoot::exitBridgeTemplate);
}

}  // namespace game
