#pragma once
// The battle's game controller: the match state machine, the modes and the
// revive queue run here on the server. For now it carries what the frame
// clock's revive countdown and the buff actions need.
#include <vector>

#include "data/tables/GamePlayModeType.h"
#include "engine/core/Object.h"
#include "framework/core/BaseNetworkBehaviour.h"

namespace game {

class BaseLifeObject;
class NetTankBody;

class NetGameController : public BaseNetworkBehaviour {
public:
    // Server only: tells the connection that owns the dead life object it
    // revives in Config::PVP_REVIVE_INTERVAL seconds, reliably. Nothing for
    // an object no connection owns (an AI tank).
    static void SendReviveInfoToClient(const netcode::NetworkBehaviour& lifeObject);

    // Server only: the revived or changed tank takes the old one's place in
    // the match (identity, side, score, held time, seat, kills, the player's
    // login, battle data and report, the selected shell, an AI's level),
    // then its properties are set and published.
    static void ReplacePlayer(NetTankBody& oldTank, NetTankBody& newTank);

    // On every change of the match state and when a client initialises:
    // tank and turret input is open exactly while the match is in play.
    static void SetControllerGates(GameState state);

    // The match's player and AI life objects, of the current world (one
    // world is one running game); the lists are the combat core's
    // MatchEntityPools, which the buff actions walk.
    static std::vector<engine::Handle<BaseLifeObject>>& playersEntityPool();
    static std::vector<engine::Handle<BaseLifeObject>>& aiEntityPool();
};

}  // namespace game
