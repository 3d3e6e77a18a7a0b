/*
 * Detaches a part from its seat, moves it with two helper components and puts it back. Setup runs
 * once, from Start or the first flight, and has to come before detaching because it records the
 * current parent as the seat. FlyBack relies on that seat and reports through finishAction, which
 * TankFlyOutCtrl uses to end its sequence.
 */
#include "combat/bodies/TankFlyOutObject.h"

#include "engine/core/Entity.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/GoToPosition.h"
#include "framework/tools/GoToRotationHorizontal.h"

namespace game {
void TankFlyOutObject::Start() { EnsureInit(); }

void TankFlyOutObject::EnsureInit() {
    if (inited_) return;
    inited_ = true;
    goToPos = entity().AddComponent<GoToPosition>();
    goToRot = entity().AddComponent<GoToRotationHorizontal>();
    ctrlMeshes.clear();
    for (engine::MeshRenderer* r : GetComponentsInChildren<engine::MeshRenderer>()) ctrlMeshes.emplace_back(r);
    originTran = transform().parent();
}

void TankFlyOutObject::FlyOut(const engine::Vector3& targetPos, float duration) {
    EnsureInit();
    transform().SetParent(nullptr, true);
    if (GoToPosition* p = goToPos.get()) p->GoTo(targetPos, duration);
    if (GoToRotationHorizontal* r = goToRot.get()) r->RotateTo(engine::Quaternion::identity, duration);
    aniCtrl.PlayForward();
}

void TankFlyOutObject::FlyBack(std::function<void()> finishAction, float duration) {
    EnsureInit();
    aniCtrl.PlayBack();
    engine::Transform* seat = originTran.get();
    if (!seat) {
        // The seat went with its tank: nothing to fly back into.
        if (finishAction) finishAction();
        return;
    }
    engine::Handle<TankFlyOutObject> self(this);
    auto arrive = [self, finishAction = std::move(finishAction)] {
        TankFlyOutObject* part = self.get();
        // Looked up again on arrival, because the part or the seat may have been destroyed during
        // the flight; finishAction still runs then.
        engine::Transform* home = part ? part->originTran.get() : nullptr;
        if (home) {
            // Reattaching keeps the world pose; the two calls after it then remove whatever offset
            // and tilt remain against the seat.
            part->transform().SetParent(home, true);
            part->transform().SetLocalPosition(engine::Vector3(0, 0, 0));
            part->transform().SetLocalRotation(engine::Quaternion::identity);
        }
        if (finishAction) finishAction();
    };
    if (GoToPosition* p = goToPos.get()) p->GoTo(*seat, duration, std::move(arrive));
    if (GoToRotationHorizontal* r = goToRot.get()) r->RotateTo(*seat, duration);
}

void TankFlyOutObject::ShowMesh(bool show) {
    // Handles of destroyed renderers yield null and are skipped; before setup the list is empty
    // and the call changes nothing.
    for (const auto& m : ctrlMeshes)
        if (engine::MeshRenderer* r = m.get()) r->SetEnabled(show);
}

void RegisterTankFlyOutObjectTypes() { engine::ComponentRegistry::Register<TankFlyOutObject>("TankFlyOutObject"); }

}  // namespace game
