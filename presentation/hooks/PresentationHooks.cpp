/*
 * Fills the callback slots of the combat and map registries, so that those sides can reach input,
 * camera, HUD and effects without depending on them. The callbacks capture nothing: they look up
 * the camera, HUD or canvas of the given world when called, and a missing one is passed over or,
 * for the canvas, returned as null.
 */
#include "presentation/hooks/PresentationHooks.h"

#include "combat/hooks/CombatHooks.h"
#include "combat/life/BaseCampObject.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "framework/ui/SceneInstance.h"
#include "match/map/MapObjectHooks.h"
#include "presentation/camera/CameraController.h"
#include "presentation/camera/CameraRegions.h"
#include "presentation/camera/CameraFollowProxy.h"
#include "presentation/camera/SmoothFollow.h"
#include "presentation/fx/FireFX.h"
#include "presentation/fx/PunchFX.h"
#include "presentation/hud/GameInfoText.h"
#include "presentation/hud/GameTipsCell.h"
#include "presentation/hud/GameTipsPool.h"
#include "presentation/input/JoyStickController.h"
#include "presentation/input/TapTurretController.h"

namespace game {
namespace {

// Adds a T, or with keepExisting only when the entity has none.
template <typename T>
void Add(engine::Entity& entity, bool keepExisting) {
    if (keepExisting) entity.GetOrAddComponent<T>();
    else entity.AddComponent<T>();
}

void AddLocalPlayerInputs(BaseCampObject& tank, bool keepExisting) {
    Add<JoyStickController>(tank.entity(), keepExisting);
    // The tap input sits on the turret's entity, not the tank's, so it travels with the turret;
    // turretTakenUp removes it there.
    if (BaseTurret* turret = tank.GetComponentInChildren<BaseTurret>())
        Add<TapTurretController>(turret->entity(), keepExisting);
}

// The camera follows the first CameraFollowProxy below the tank, else the tank.
void FollowWithCamera(BaseCampObject& tank, engine::Camera& camera) {
    // The follower is searched for from the camera upwards, and a camera without one is left as it
    // is.
    SmoothFollow* follow = camera.GetComponentInParent<SmoothFollow>();
    if (!follow) return;
    CameraFollowProxy* proxy = tank.GetComponentInChildren<CameraFollowProxy>();
    follow->SetTarget(proxy ? &proxy->transform() : &tank.transform());
}

}  // namespace

void RegisterPresentationHooks() {
    CombatHooks& hooks = CombatHooks::Registry();
    hooks.addLocalPlayerInputs = AddLocalPlayerInputs;
    hooks.hasLocalPlayerInput = [](const engine::Entity& tank) {
        return tank.GetComponent<JoyStickController>() != nullptr;
    };
    hooks.followWithCamera = FollowWithCamera;
    hooks.turretTakenUp = [](engine::Entity& turret) {
        if (auto* tap = turret.GetComponent<TapTurretController>()) engine::Object::Destroy(tap);
        // The effects keep their answer about the local player from the former owner.
        // CheckIfSelfFX searches the parents, so the turret must already be under its new tank
        // when this hook runs.
        for (FireFX* fx : turret.GetComponentsInChildren<FireFX>(true)) fx->CheckIfSelfFX();
    };
    hooks.startPunchFX = [](BaseFX& fx, int color) {
        // The colour matters only to a PunchFX; another effect is simply started. Both branches
        // end in StartFX.
        if (auto* punch = dynamic_cast<PunchFX*>(&fx)) {
            // The int is cast unchecked, and ColorOf has a fallback colour for values outside the
            // enum.
            punch->StartPunchFX(static_cast<PunchColor>(color));
        } else {
            fx.StartFX();
        }
    };
    hooks.shakeCamera = [](engine::World& world) {
        if (CameraController* camera = CameraController::instance(world)) camera->ShakeCamera();
    };
    hooks.showReviveCountdown = [](engine::World& world, std::string_view key, float seconds) {
        // The key names a localized format, not finished text; the HUD looks it up and fills in
        // the seconds.
        if (GameInfoText* text = GameInfoText::instance(world)) text->SetPopUpTextLastTime(key, seconds);
    };
    hooks.resetCameraRegions = [](engine::Entity& bridge) {
        for (RotateCameraRegion* region : bridge.GetComponentsInChildren<RotateCameraRegion>(true))
            region->ResetThisRegion();
    };
    MapObjectHooks::Registry().showGameTip = [](engine::World& world, std::string_view text, bool positive) {
        // The pool is the battle view's of the world the map object is in.
        engine::WorldScope scope(world);
        // ShowGameTip takes no world, so the scope above must stay alive until it returns.
        GameTipsPool::ShowGameTip(std::string(text), positive);
    };
    MapObjectHooks::Registry().battleCanvas3D = [](engine::World& world) -> engine::Transform* {
        GameCanvas3DController* canvas = SceneInstance<GameCanvas3DController>::Get(world);
        // The caller has to expect null, since a world may have no battle canvas.
        return canvas ? &canvas->transform() : nullptr;
    };
}

}  // namespace game
