/*
 * Turns the host's rows into printable result lines and gives a tank a behaviour tree whose target
 * search runs through a callback. The callback outlives DriveWithAI, so it holds the player by
 * handle and looks everything else up afresh on each call.
 */
#include "apps/tankgame/BattleLines.h"

#include <cstdio>
#include <limits>
#include <optional>

#include "apps/tankgame/PrintableText.h"
#include "combat/bodies/BaseTankBody.h"
#include "combat/life/BaseCampObject.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "match/ai/BTTankController.h"

namespace tankgame {

const char* TeamName(int team) { return team == 1 ? "A" : team == 2 ? "B" : "-"; }
// Only the sign counts: above zero won, below zero lost, zero a draw.
const char* ResultName(int result) { return result > 0 ? "won" : result < 0 ? "lost" : "draw"; }

std::vector<std::string> ResultLines(int teamA, int teamB, const std::vector<game::NetSimplePVPReport>& rows,
                                     const std::function<bool(const std::string&)>& left) {
    std::vector<std::string> lines;
    lines.push_back("result: team A " + std::to_string(teamA) + " : " + std::to_string(teamB) + " team B" +
                    (teamA == teamB  ? ", a draw"
                     : teamA > teamB ? ", team A wins"
                                     : ", team B wins"));
    for (const game::NetSimplePVPReport& row : rows) {
        char line[160];
        // `left` is asked with this printable form, not the raw nickname, so a caller must compare
        // names in the same form.
        const std::string name = PrintableText(row.nickname);
        // Cuts a longer line at 159 characters rather than overrunning the buffer. An empty `left`
        // marks nobody.
        std::snprintf(line, sizeof line, "result: %-10s team %s  score %3d  %s%s%s", name.c_str(),
                      TeamName(row.team_id), row.score, ResultName(row.result), row.mvp ? "  MVP" : "",
                      left && left(name) ? "  left" : "");
        lines.emplace_back(line);
    }
    return lines;
}

void DriveWithAI(game::BaseCampObject& player) {
    // A second call for the same player changes nothing.
    if (player.GetComponent<game::BTTankController>()) return;
    auto* ai = player.entity().AddComponent<game::BTTankController>();
    engine::World* world = &player.entity().world();
    const engine::Handle<game::BaseCampObject> self(&player);
    ai->lookFor = [world, self]() -> std::optional<engine::Vector3> {
        // The player may be gone by the time the tree asks; this comes before the world is
        // touched.
        if (!self) return std::nullopt;
        engine::WorldScope scope(*world);
        auto* body = self->GetComponent<game::BaseTankBody>();
        if (!body) return std::nullopt;
        std::optional<engine::Vector3> best;
        // Starting from infinity, the first living enemy is always taken; of two equally near, the
        // earlier stays. With none alive the result is empty.
        float bestDistance = std::numeric_limits<float>::infinity();
        for (const engine::Handle<game::BaseTankBody>& enemy : body->GetEnemyTanks(true, false)) {
            if (!enemy || enemy->CurrentHealth() <= 0) continue;
            const float d = (enemy->transform().position() - self->transform().position()).magnitude();
            if (d < bestDistance) {
                bestDistance = d;
                best = enemy->transform().position();
            }
        }
        return best;
    };
}

}  // namespace tankgame
