/*
 * Keeps the score of a team battle from tank deaths and settles the result at time over. The
 * scores live in the controller that GameCtrl() returns, so both handlers read them afresh and do
 * nothing when there is none.
 */
#include "match/game/TeamFightMode.h"

#include "combat/life/BaseLifeObject.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "match/game/NetGameController.h"

namespace game {
float TeamFightMode::GameDuration() { return Config::instance().teamFightGameTime; }

void TeamFightMode::OnTankDead(BaseLifeObject& obj) {
    NetGameController* controller = GameCtrl();
    if (!controller) return;
    const int a = controller->teamAScore();
    const int b = controller->teamBScore();
    const bool ai = !obj.controledByPlayer();
    // An AI tank's death does not widen a lead of two or more.
    if (obj.teamID() == 1) {
        // At A 3 and B 5, an AI death in team 1 leaves B at 5, since 3 + 1 < 5; at 4 to 5 it
        // scores. A player's death scores at any lead.
        if (!(ai && a + 1 < b)) controller->SetTeamBScore(b + 1);
    } else {
        if (!(ai && b + 1 < a)) controller->SetTeamAScore(a + 1);
    }
}

void TeamFightMode::TimeOverAndProcessBattleReport() {
    NetGameController* controller = GameCtrl();
    if (!controller) return;
    const int a = controller->teamAScore();
    const int b = controller->teamBScore();
    // Equal scores pass 0.
    controller->GameOver(GetTeamModeGameOverResult(a > b ? 1 : b > a ? 2 : 0));
}

void RegisterTeamFightModeTypes() {
    BaseGamePlayMode::Fields(engine::ComponentRegistry::Register<TeamFightMode>("TeamFightMode"));
}

}  // namespace game
