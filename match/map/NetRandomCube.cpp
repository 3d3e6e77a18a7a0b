/*
 * Runs one effect, drawn by weight, on each tank that enters. OnTankEnter goes to DoRandom, which
 * has FillActions build the list when there is none or when it must be fresh, draws, and counts
 * the pickup. The effects are plain functions made by Run, so the list holds no reference to the
 * cube.
 */
#include "match/map/NetRandomCube.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BuffActions.h"
#include "data/tables/TableReader.h"
#include "engine/scene/ComponentRegistry.h"
#include "match/map/DetectorFields.h"
#include "match/map/PickupSupport.h"

namespace game {
namespace {

// Adapts an effect that takes a reference to the list's pointer signature and skips null. As the
// effect is a template argument, each one gets its own function without captured state.
template <void (*Action)(NetTankBody&)>
void Run(NetTankBody* tank) {
    if (tank) Action(*tank);
}

}  // namespace

void NetRandomCube::OnTankEnter(NetTankBody& tank) { DoRandom(tank); }

void NetRandomCube::FillActions() {
    if (!randomAc) randomAc = NewPickupActions();
    // Without this, a refill would add every effect a second time.
    randomAc->Clear();
    // Read through the entity's own world, whichever world is current.
    const GameConfigTableData& row = Tables::In(entity().world()).DefaultGameConfig();
    // An effect switched off is left out altogether, so its weight takes no share of the draw.
    const auto add = [&](bool on, float weight, void (*action)(NetTankBody*)) {
        if (on) randomAc->AddAction(weight, action);
    };
    // The draw walks the list in this order, the same as the settings in the header; moving a line
    // changes which effect a given random number picks.
    add(addBlood, row.add_blood_weight, &Run<&BuffActions::AddBlood<NetTankBody>>);
    add(reduceBlood, row.reduce_blood_weight, &Run<&BuffActions::ReduceBlood<NetTankBody>>);
    add(spring, row.spring_weight, &Run<&BuffActions::Spring<NetTankBody>>);
    add(setInvincible, row.invincible_weight, &Run<&BuffActions::SetInvincible<NetTankBody>>);
    add(setBumpToAllTanks, row.spring_all_weight, &Run<&BuffActions::SetBumpToAllTanks<NetTankBody>>);
    add(speedUp, row.speed_up_weight, &Run<&BuffActions::SpeedUp<NetTankBody>>);
    // The cast selects the form that takes just the tank, since an overloaded name alone is
    // ambiguous as a template argument. ApplyRotateLimit below needs the same.
    add(speedDown, row.speed_down_weight,
        &Run<static_cast<void (*)(NetTankBody&)>(&BuffActions::SpeedDown<NetTankBody>)>);
    add(stop, row.stop_weight, &Run<&BuffActions::Stop<NetTankBody>>);
    add(reverseMove, row.reverse_move_weight, &Run<&BuffActions::ReverseMove<NetTankBody>>);
    add(allReverseMove, row.all_reverse_move_weight, &Run<&BuffActions::AllReverseMove<NetTankBody>>);
    add(reverseFire, row.reverse_fire_weight, &Run<&BuffActions::ReverseFire<NetTankBody>>);
    add(allReverseFire, row.all_reverse_fire_weight, &Run<&BuffActions::AllReverseFire<NetTankBody>>);
    add(rotateLimit, row.rotate_limit_weight,
        &Run<static_cast<void (*)(NetTankBody&)>(&BuffActions::ApplyRotateLimit<NetTankBody>)>);
}

void NetRandomCube::DoRandom(NetTankBody& tank) {
    // Without updateEveryTime, switches or weights changed after the first fill take effect only
    // through another call to FillActions.
    if (!randomAc || updateEveryTime) FillActions();
    randomAc->DoRandomAction(&tank);
    // Counts every pickup, whichever effect was drawn and even if all are switched off.
    CountPickup(tank, &BattleStatics::get_magic_cube_count);
}

void RegisterNetRandomCubeTypes() {
    DetectorFields(engine::ComponentRegistry::Register<NetRandomCube>("NetRandomCube"))
        .Field("updateEveryTime", &NetRandomCube::updateEveryTime)
        .Field("addBlood", &NetRandomCube::addBlood)
        .Field("reduceBlood", &NetRandomCube::reduceBlood)
        .Field("spring", &NetRandomCube::spring)
        .Field("setInvincible", &NetRandomCube::setInvincible)
        .Field("setBumpToAllTanks", &NetRandomCube::setBumpToAllTanks)
        .Field("speedUp", &NetRandomCube::speedUp)
        .Field("speedDown", &NetRandomCube::speedDown)
        .Field("stop", &NetRandomCube::stop)
        .Field("reverseMove", &NetRandomCube::reverseMove)
        .Field("allReverseMove", &NetRandomCube::allReverseMove)
        .Field("reverseFire", &NetRandomCube::reverseFire)
        .Field("allReverseFire", &NetRandomCube::allReverseFire)
        .Field("rotateLimit", &NetRandomCube::rotateLimit);
}

}  // namespace game
