/*
 * Registers the component types of the whole layer from one macro list. The list is expanded
 * twice, first into declarations of the register functions and then into calls to them, so a
 * single X entry does both for its file. LayerRegistry::Enter decides whether the calls run at
 * all, and the hooks follow once the types are in.
 */
#include "presentation/PresentationTypes.h"

#include "engine/scene/LayerRegistry.h"
#include "presentation/hooks/PresentationHooks.h"

namespace game {

// Every file of the layer that registers something, by its register
// function's name (Register<Name>Types, defined in <Name>.cpp).
#define GAME_PRESENTATION_REGISTERING_FILES(X) \
    X(AudioController) \
    X(BGMusicController) \
    X(EngineSound) \
    X(RepeatSound) \
    X(SoundUIControl) \
    X(CameraController) \
    X(CameraRegions) \
    X(CameraRegistration) \
    X(EditorCamera) \
    X(GarageCamera) \
    X(DeadFX) \
    X(FXSoundGroup) \
    X(FireFX) \
    X(PunchFX) \
    X(WormHoleFX) \
    X(GameInfoText) \
    X(GameTipsCell) \
    X(GameTipsPool) \
    X(HealthColor) \
    X(HealthStrip) \
    X(HealthStripManager) \
    X(HealthStrip_E101) \
    X(HealthStrip_KongFuTank) \
    X(HealthStrip_T100) \
    X(HealthStrip_T60) \
    X(InGameRankUI) \
    X(KongFuTankComboUI) \
    X(PingText) \
    X(InputRegistration) \
    X(SkidMarkOrigin) \
    X(SkidMarkPool) \
    X(SkidMarkSingle) \
    X(TerrainRoughnessSetter) \
    X(FPSText) \
    X(QualitySetButton) \
    X(QualitySetters) \
    X(SimpleProjectorShadow) \
    X(ExpertModeController) \
    X(TankSettingController)

// X(FPSText) becomes a declaration of RegisterFPSTextTypes. It stands inside namespace game, so
// the definition must too; a listed name without one fails at link time.
#define GAME_DECLARE_REGISTER(Name) void Register##Name##Types();
GAME_PRESENTATION_REGISTERING_FILES(GAME_DECLARE_REGISTER)
#undef GAME_DECLARE_REGISTER

void RegisterPresentationTypes() {
    // On false nothing below runs, the hooks included.
    if (!engine::LayerRegistry::Enter("presentation",
                                      {"engine", "netcode", "touch", "framework", "data", "combat", "roster", "match"}))
        return;
#define GAME_CALL_REGISTER(Name) Register##Name##Types();
    GAME_PRESENTATION_REGISTERING_FILES(GAME_CALL_REGISTER)
#undef GAME_CALL_REGISTER
    // the hooks of the layers below
    RegisterPresentationHooks();
}

}  // namespace game
