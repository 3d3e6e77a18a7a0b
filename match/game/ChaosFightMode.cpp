/*
 * Runs a free-for-all: picks random start points, takes points off for some deaths, and ranks the
 * players at the end. A start point comes from the first source that applies: the built construct
 * map, the navigation mesh while that map is not ready, the scene's start regions, then a search
 * outwards from the centre. The final ranking goes to the game controller as the battle report.
 */
#include "match/game/ChaosFightMode.h"

#include <cmath>

#include "combat/construct/ConstructGameSceneModule.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/life/BattleRandom.h"
#include "combat/projectiles/ExplosionRegion.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/World.h"
#include "engine/physics/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "match/game/NetFightServerMatchModule.h"
#include "match/game/NetGameController.h"

namespace game {
namespace {

constexpr int kWinners = 3;
constexpr float kTwoPi = 6.2831855f;

// Uniform in [low, high].
float Between(float low, float high) { return low + (high - low) * BattleRandom::value(); }

}  // namespace

float ChaosFightMode::GameDuration() { return Config::instance().chaosFightGameTime; }

engine::Vector3 ChaosFightMode::GetStartPosBySeatID(int) {
    ConstructGameSceneModule* construct = ConstructGameSceneModule::Instance(entity().world());
    if (construct && construct->targetRoot && construct->targetRoot->Ready)
        // A point of the built construct map, moved onto its ground.
        return construct->GetRandomPosition() + engine::Vector3{0, kConstructMapLift, 0};
    // Reached only when the root exists but is not Ready; a failed sample falls through to the
    // regions.
    if (construct && construct->targetRoot && engine::NavMesh::available()) {
        // A point of the construct map's ground, drawn within the mesh's extent.
        const engine::Bounds b = engine::NavMesh::bounds();
        const engine::Vector3 drawn{Between(b.min().x, b.max().x), b.center.y, Between(b.min().z, b.max().z)};
        engine::NavMeshHit hit;
        // The drawn point may lie off the mesh, as the bounds are only a box around it; the
        // unlimited distance takes the nearest point however far.
        if (engine::NavMesh::SamplePosition(drawn, hit, std::numeric_limits<float>::infinity(),
                                            engine::NavMesh::kAllAreas))
            return hit.position + engine::Vector3{0, kConstructMapLift, 0};
    }
    std::vector<const engine::Transform*> regions;
    for (const auto& r : chaosFightStartRegions)
        if (r) regions.push_back(r.get());
    if (!regions.empty()) {
        // With 3 regions a draw of 0.5 gives index 1; a draw of 1 would give 3, which the min
        // below brings back to 2.
        const auto pick = static_cast<size_t>(BattleRandom::value() * static_cast<float>(regions.size()));
        const engine::Transform* region = regions[std::min(pick, regions.size() - 1)];
        // The offsets are local, so a region scaled to 20 in x spreads starts 10 to either side.
        return region->TransformPoint({Between(-0.5f, 0.5f), 0, Between(-0.5f, 0.5f)});
    }
    return SearchFromTheCentre();
}

engine::Vector3 ChaosFightMode::SearchFromTheCentre() {
    const float a = Between(0, kTwoPi);
    const engine::Vector3 d{std::cos(a), 0, std::sin(a)};
    engine::RaycastHit wall;
    const uint32_t bound = engine::LayerMask::GetMask({"Bound"});
    // With no Bound layer or no wall in reach, the point falls at x 130 to 170 and z 141 to 159.
    if (bound == 0 || !engine::Physics::Raycast(kSearchCentre, d, wall, kSearchLength, bound))
        return {kSearchCentre.x + Between(-kFallbackSpreadX, kFallbackSpreadX), kFallbackHeight,
                kSearchCentre.z + Between(-kFallbackSpreadZ, kFallbackSpreadZ)};
    engine::RaycastHit ground;
    // Drops from the wall hit to the ground, then moves to the nearest mesh point where there is a
    // mesh.
    if (engine::Physics::Raycast(wall.point, {0, -1, 0}, ground)) {
        engine::NavMeshHit nearest;
        if (engine::NavMesh::available() &&
            engine::NavMesh::SamplePosition(ground.point, nearest, std::numeric_limits<float>::infinity(),
                                            engine::NavMesh::kAllAreas))
            return nearest.position;
        return ground.point;
    }
    // With no ground under the wall, a spot along the ray short of the wall is used, lowered from
    // the search height of 50 to 10.
    engine::Vector3 p = kSearchCentre + d * Between(0, wall.distance);
    p.y = kFallbackHeight;
    return p;
}

void ChaosFightMode::OnTankDead(BaseLifeObject& obj) {
    // A null source gets past both checks below and so costs a point.
    engine::Entity* source = obj.cacheDamageSource.get();
    // A kill by another tank: the killer has been credited already.
    if (source && source != &obj.entity() && source->GetComponent<BaseLifeObject>()) return;
    if (obj.forceIndieObject && source && source->GetComponent<ExplosionRegion>()) return;
    // Drowning, falling, a map explosive or one's own shell costs a point.
    obj.SetScore(obj.Score() - 1);
}

void ChaosFightMode::TimeOverAndProcessBattleReport() {
    std::vector<PVPPlayerBattleReport> reports = NetFightServerMatchModule::GetAllReports();
    NetFightServerMatchModule::SortByScore(reports);
    for (size_t i = 0; i < reports.size(); ++i) {
        // Ranks count from 0. With two players both win, since only index 3 and beyond lose.
        reports[i].rank = static_cast<int32_t>(i);
        reports[i].result = i < kWinners ? 1 : -1;
        reports[i].mvp = i == 0;
    }
    PVPBattleReport report;
    report.mode = ModeType();
    report.playerReports = std::move(reports);
    if (NetGameController* controller = GameCtrl()) controller->GameOver(report);
}

void RegisterChaosFightModeTypes() {
    BaseGamePlayMode::Fields(engine::ComponentRegistry::Register<ChaosFightMode>("ChaosFightMode"))
        .Field("chaosFightStartRegions", &ChaosFightMode::chaosFightStartRegions);
    // Both names register the same fields, so template data for either fills the same settings.
    BaseGamePlayMode::Fields(engine::ComponentRegistry::Register<TempChaosFightMode>("TempChaosFightMode"))
        .Field("chaosFightStartRegions", &TempChaosFightMode::chaosFightStartRegions);
}

}  // namespace game
