/*
 * Registers the combat layer's types by calling one register function for each name in a single
 * macro list. The list is expanded twice: first into declarations, then, inside
 * RegisterCombatTypes, into calls in the same order. A new name therefore needs adding in one
 * place, and a name whose function is defined nowhere fails when the program is linked.
 */
#include "combat/CombatTypes.h"

#include "engine/scene/LayerRegistry.h"

namespace game {

// Every file of the layer that registers something, by its register
// function's name (Register<Name>Types, defined in <Name>.cpp).
#define GAME_COMBAT_REGISTERING_FILES(X) \
    X(BaseTankBody) \
    X(NetFrame) \
    X(NetTankBody) \
    X(NetTurretLayer) \
    X(SingleSkillTankBody) \
    X(SkillTankBody) \
    X(TankFlyOutObject) \
    X(TankTrack) \
    X(BaseConstructBridge) \
    X(ConstructGameSceneBound) \
    X(Construct_QuadObject) \
    X(ConstructGameSceneModule) \
    X(ConstructObject) \
    X(ConstructRoot) \
    X(Construct_Water) \
    X(Construct_Exit) \
    X(Construct_ShellBound) \
    X(FXPoolController) \
    X(MarkController) \
    X(BaseLifeObject) \
    X(DeadController) \
    X(ElectricObjectController) \
    X(FlyOffedTurret) \
    X(ShellPropertySetter) \
    X(TankPropertySetter) \
    X(TankSubObject) \
    X(TestImplementDamage) \
    X(TestModePropertySetter) \
    X(ResourcesLoader) \
    X(NetworkCodecs) \
    X(AccelateForce) \
    X(BaseWaterSurface) \
    X(DamperBody) \
    X(DensitySetter) \
    X(FloatObject) \
    X(MassCenterSetter) \
    X(PositionInterpolation) \
    X(ResetAbleObject) \
    X(RollOverController) \
    X(SceneRigidObject) \
    X(TankRotationDetector) \
    X(TankRotationManager) \
    X(WaterBubble) \
    X(WaterSplash) \
    X(BallisticMissile) \
    X(BaseBomb) \
    X(BaseTankShell) \
    X(ClusterBallisticMissile) \
    X(ExplosionObject) \
    X(ExplosionRegion) \
    X(ForceField) \
    X(HomingMissile) \
    X(LaserBallisticMissile) \
    X(LaserHomingMissile) \
    X(LaserShell) \
    X(NetAntiTankMain) \
    X(NetExplosionBarrel) \
    X(NetTriggerExplosionObject) \
    X(QuantumTransportSystem) \
    X(RCMissileTriggerManager) \
    X(ShellReflectBoard) \
    X(ShieldBoostBallisticMissile) \
    X(ShieldBoostShell) \
    X(SpeedBaseShell) \
    X(SubExplosionObject) \
    X(TBHETankShell) \
    X(BaseTurret) \
    X(CalculateTurretHeight) \
    X(NetTankShellManager)

// Takes the place of including a header per name: BaseTankBody turns into a declaration of
// RegisterBaseTankBodyTypes in namespace game, so the definition has to be in that namespace too.
#define GAME_DECLARE_REGISTER(Name) void Register##Name##Types();
GAME_COMBAT_REGISTERING_FILES(GAME_DECLARE_REGISTER)
#undef GAME_DECLARE_REGISTER

void RegisterCombatTypes() {
    // The gate comes before the calls: when Enter returns false, the function leaves without
    // registering a single type.
    if (!engine::LayerRegistry::Enter("combat", {"engine", "netcode", "framework", "data"})) return;
#define GAME_CALL_REGISTER(Name) Register##Name##Types();
    // The calls run in list order, from BaseTankBody to NetTankShellManager, so moving a name
    // moves its registration.
    GAME_COMBAT_REGISTERING_FILES(GAME_CALL_REGISTER)
#undef GAME_CALL_REGISTER
}

}  // namespace game
