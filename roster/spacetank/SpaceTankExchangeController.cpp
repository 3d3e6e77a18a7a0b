/*
 * Moves both sides of a swap to places the caller has already worked out, then plays the sounds
 * and starts a disc effect at each place. The discs leave the tank's hierarchy at the first swap
 * and are reused by later ones. From then on the controller has to destroy them itself when the
 * tank dies.
 */
#include "roster/spacetank/SpaceTankExchangeController.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/physics/PositionInterpolation.h"
#include "engine/core/Entity.h"
#include "engine/core/Messages.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

void MoveTo(engine::Transform& t, const engine::Vector3& pos, const engine::Quaternion& rot) {
    t.SetPosition(pos);
    t.SetRotation(rot);
    // The rendered model would otherwise ease across the map from the old place.
    if (auto* smoothing = t.entity().GetComponentInChildren<PositionInterpolation>(true)) smoothing->InitStart();
}

void PlaceDisc(BaseFX* fx, const engine::Vector3& at) {
    if (!fx) return;
    // A disc still parented to the tank would move away with it.
    fx->transform().SetParent(nullptr, true);
    fx->transform().SetPosition(at + engine::Vector3(0, SpaceTankExchangeController::kDiscLift, 0));
    // Clears any tilt the disc had from the tank.
    fx->transform().SetRotation(engine::Quaternion::identity);
    fx->StartFX();
}
}  // namespace

void SpaceTankExchangeController::ActiveExchange(engine::Transform& target, const engine::Vector3& targetPos,
                                                 const engine::Quaternion& targetRot, engine::Transform& selfTank,
                                                 const engine::Vector3& selfPos, const engine::Quaternion& selfRot) {
    // The positions are references, so the caller must pass stored values, as the command's fields
    // are, not ones that this first move changes.
    MoveTo(target, selfPos, selfRot);
    MoveTo(selfTank, targetPos, targetRot);
    if (auto* s = exchangeSound.get()) s->Play();
    if (auto* s = wormHoleCreateSound.get()) s->Play();
    PlaceDisc(whfx1.get(), targetPos);
    PlaceDisc(whfx2.get(), selfPos);
}

void SpaceTankExchangeController::OnDead() {
    SkillController::OnDead();
    // Detached discs would outlive the tank's own entity.
    if (BaseFX* fx = whfx1.get()) engine::Object::Destroy(&fx->entity());
    if (BaseFX* fx = whfx2.get()) engine::Object::Destroy(&fx->entity());
}

void RegisterSpaceTankExchangeControllerTypes() {
    engine::ComponentRegistry::Register<SpaceTankExchangeController>("SpaceTankExchangeController")
        .Field("tankBody", &SkillController::tankBody)
        .Field("exchangeSound", &SpaceTankExchangeController::exchangeSound)
        .Field("wormHoleCreateSound", &SpaceTankExchangeController::wormHoleCreateSound)
        .Field("whfx1", &SpaceTankExchangeController::whfx1)
        .Field("whfx2", &SpaceTankExchangeController::whfx2);
}

}  // namespace game
