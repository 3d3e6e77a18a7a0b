#pragma once
// Matching: how a player queues, the state of a team room and of one member.
#include <cstdint>

#include "vocab/EnumText.h"

namespace game {

#define GAME_MATCH_TEAM_TYPES(X) \
    X(Single, 0) \
    X(Team, 10) \
    X(Customize, 20)
GAME_DECLARE_ENUM(MatchTeamType, int32_t, GAME_MATCH_TEAM_TYPES)

#define GAME_MATCH_TEAM_STATES(X) \
    X(Idle, 0) \
    X(Matching, 1) \
    X(InGame, 2)
GAME_DECLARE_ENUM(MatchTeamState, int32_t, GAME_MATCH_TEAM_STATES)

#define GAME_MATCH_TEAM_PLAYER_STATES(X) \
    X(Idle, 0) \
    X(JoinedRoom, 10) \
    X(JoinedRoomConfig, 11) \
    X(JoinedRoomReady, 12) \
    X(Matching, 20) \
    X(InGame, 30)
GAME_DECLARE_ENUM(MatchTeamPlayerState, int32_t, GAME_MATCH_TEAM_PLAYER_STATES)

}  // namespace game
