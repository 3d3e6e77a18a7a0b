/*
 * Records the local position and scale of the outermost mesh renderers on the first Play, then
 * poses those models from the records at each step. Progress 0 puts a model at the entity's
 * position with no size, and 1 returns it to its recorded pose.
 */
#include "framework/ui/TUIRealObjectsScale.h"

#include "engine/render/Renderer.h"
#include "framework/ui/TAlpha.h"

namespace game {
namespace {

// Starts at the parent, so a renderer does not count itself, and climbs to the root.
bool HasMeshRendererAbove(const engine::Entity& e) {
    for (const engine::Entity* a = e.parent(); a; a = a->parent())
        if (a->GetComponent<engine::MeshRenderer>()) return true;
    return false;
}
}  // namespace

void TUIRealObjectsScale::ObjsInit() {
    objInited = true;
    transList.clear();
    objPosDic.clear();
    objScaleDic.clear();
    for (engine::MeshRenderer* r : GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (HasMeshRendererAbove(r->entity())) continue;
        engine::Transform& t = r->transform();
        transList.emplace_back(&t);
        objPosDic[TAlpha::ObjectKey(t)] = t.localPosition();
        objScaleDic[TAlpha::ObjectKey(t)] = t.localScale();
    }
}

void TUIRealObjectsScale::Play(bool forward) {
    if (!objInited) ObjsInit();
    TBase::Play(forward);
}

void TUIRealObjectsScale::SetTrans(float p) {
    const engine::Vector3 origin = transform().position();
    for (const auto& h : transList) {
        engine::Transform* t = h.get();
        // A model destroyed since the recording is skipped.
        if (!t) continue;
        const uint64_t key = TAlpha::ObjectKey(*t);
        const engine::Vector3 local = objPosDic[key];
        // The recorded position is local, so converting it at each step keeps the target right
        // while the parent moves.
        const engine::Vector3 home = t->parent() ? t->parent()->TransformPoint(local) : local;
        t->SetPosition(engine::Vector3::Lerp(origin, home, p));
        t->SetLocalScale(engine::Vector3::Lerp(engine::Vector3::zero, objScaleDic[key], p));
    }
}

void RegisterTUIRealObjectsScaleTypes() {
    TBase::RegisterType<TUIRealObjectsScale>("TUIRealObjectsScale")
        .Field("from", &TUIRealObjectsScale::from)
        .Field("to", &TUIRealObjectsScale::to);
}

}  // namespace game
