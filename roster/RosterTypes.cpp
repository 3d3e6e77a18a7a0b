/*
 * Registers the roster layer from a single list of names. The list is expanded twice, first to
 * declare each file's register function and then, inside RegisterRosterTypes, to call them in list
 * order. LayerRegistry guards the calls, so the layer is entered under its name with the layers it
 * depends on before a single type is registered.
 */
#include "roster/RosterTypes.h"

#include "engine/scene/LayerRegistry.h"

namespace game {

// Every file of the layer that registers something, by its register
// function's name (Register<Name>Types, defined in <Name>.cpp).
#define GAME_ROSTER_REGISTERING_FILES(X) \
    X(AegisMortar) \
    X(AegisShieldCollider) \
    X(AegisShieldController) \
    X(AegisTank) \
    X(AegisTurret) \
    X(ArmadaRotateAxis) \
    X(ArmadaTank) \
    X(ArmadaTankShell) \
    X(ArmadaTurret) \
    X(GuillotineMissile) \
    X(GuillotineMissileController) \
    X(GuillotineShell) \
    X(ArtilleryTurret) \
    X(BaseShieldCollider) \
    X(BaseTankDestroyerTurret) \
    X(LaserTurret) \
    X(SkillController) \
    X(E10Tank) \
    X(E10Turret) \
    X(E100Tank) \
    X(E100Turret) \
    X(E101Tank) \
    X(E101Turret) \
    X(E2Tank) \
    X(E2Turret) \
    X(E3Tank) \
    X(E3Turret) \
    X(E4Tank) \
    X(E4Turret) \
    X(E5Tank) \
    X(E5Turret) \
    X(E6Tank) \
    X(E6Turret) \
    X(E7Tank) \
    X(E7Turret) \
    X(E8Tank) \
    X(E8Turret) \
    X(E9Tank) \
    X(E9Turret) \
    X(FireTank) \
    X(FireTankFireSystemController) \
    X(FireTankFlySystemController) \
    X(FireTankTurret) \
    X(GatherTank) \
    X(GatherTankTurret) \
    X(KongFuTank) \
    X(KongFuTankRedLight) \
    X(KongFuTankTurret) \
    X(KongFu_YongChun) \
    X(PunchFXController) \
    X(YongChunListenBridge) \
    X(PuppetMissile) \
    X(PuppetRope) \
    X(PuppetTank) \
    X(PuppetTankMissileController) \
    X(PuppetTankPuppetController) \
    X(PuppetTankTurret) \
    X(SpaceBomb) \
    X(SpaceTank) \
    X(SpaceTankExchangeController) \
    X(SpaceTankSpaceBombController) \
    X(SpaceTankTurret) \
    X(T1Tank) \
    X(T1Turret) \
    X(T100Gun) \
    X(T100Tank) \
    X(T100Turret) \
    X(Type3AntiAircraftShell) \
    X(IceCreamMissile) \
    X(T1500Tank) \
    X(T1500Turret) \
    X(T2Missile) \
    X(T2Tank) \
    X(T2Turret) \
    X(T3ReflectPillarCtrl) \
    X(T3Tank) \
    X(T3Turret) \
    X(T30Tank) \
    X(T30Turret) \
    X(TacticalShield) \
    X(TacticalShieldCollider) \
    X(T31SphereShield) \
    X(T31SphereShieldCollider) \
    X(T31Tank) \
    X(T31Turret) \
    X(T4Drone) \
    X(T4Tank) \
    X(T4Turret) \
    X(T40Tank) \
    X(T40Turret) \
    X(T50Tank) \
    X(T50Turret) \
    X(T60Missile) \
    X(T60SubTurret) \
    X(T60Tank) \
    X(T60Turret) \
    X(T80SubExplosionObject) \
    X(T80Tank) \
    X(T80Turret) \
    X(QuantanTransSysCtrl) \
    X(QuantumHEShell) \
    X(TigerTank) \
    X(TigerTankTurret)

// The name is pasted into the function's name: X(E10Tank) becomes "void RegisterE10TankTypes();".
// The semicolon belongs to the macro because the list puts no separator between its entries.
#define GAME_DECLARE_REGISTER(Name) void Register##Name##Types();
// Expanded inside namespace game, where the register functions are defined; at global scope these
// would declare different functions and the link would fail. A listed name without a definition
// also fails at link time, while a file left off the list still builds but is not registered from
// here.
GAME_ROSTER_REGISTERING_FILES(GAME_DECLARE_REGISTER)
#undef GAME_DECLARE_REGISTER

void RegisterRosterTypes() {
    // Tested before the calls, so when the layer is refused, as on a second call, no type is
    // registered again.
    if (!engine::LayerRegistry::Enter("roster", {"engine", "netcode", "framework", "data", "combat"})) return;
#define GAME_CALL_REGISTER(Name) Register##Name##Types();
    GAME_ROSTER_REGISTERING_FILES(GAME_CALL_REGISTER)
#undef GAME_CALL_REGISTER
}

}  // namespace game
