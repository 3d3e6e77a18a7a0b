#pragma once
// The records of matching and team rooms as they travel in messages (JSON
// text with these member names, enumerations as numbers): what a player asks
// to play, a custom room's options, and one seat of a room.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "data/tables/MatchTeamType.h"
#include "vocab/ExplosionObjectType.h"
#include "vocab/TankType.h"

namespace game {

struct MatchPlayerSetting {
    TankType tank = TankType::E1;
    ExplosionObjectType shell{};
    int32_t wantRoomLevel = 0;  // always 0 in requests
};

struct MatchTeamSetting {
    int32_t pvpMapIndex = 0;
    bool dontAddBot = false;
    bool operator==(const MatchTeamSetting&) const = default;
};

struct MatchTeamSeatInfo {
    int32_t id = 0;  // a seat with id 0 or less is empty
    std::string nickName;
    MatchTeamPlayerState state = MatchTeamPlayerState::Idle;
    TankType tank = TankType::E1;
    ExplosionObjectType shell{};
};

// Missing members keep their defaults; a member of another type throws the
// JSON library's type error, which fails the message it came in.
template <typename BasicJson>
void to_json(BasicJson& j, const MatchPlayerSetting& s) {
    j = BasicJson{{"tank", static_cast<int32_t>(s.tank)},
                  {"shell", static_cast<int32_t>(s.shell)},
                  {"wantRoomLevel", s.wantRoomLevel}};
}
template <typename BasicJson>
void from_json(const BasicJson& j, MatchPlayerSetting& s) {
    s.tank = static_cast<TankType>(j.value("tank", static_cast<int32_t>(TankType::E1)));
    s.shell = static_cast<ExplosionObjectType>(j.value("shell", 0));
    s.wantRoomLevel = j.value("wantRoomLevel", 0);
}

template <typename BasicJson>
void to_json(BasicJson& j, const MatchTeamSetting& s) {
    j = BasicJson{{"pvpMapIndex", s.pvpMapIndex}, {"dontAddBot", s.dontAddBot}};
}
template <typename BasicJson>
void from_json(const BasicJson& j, MatchTeamSetting& s) {
    s.pvpMapIndex = j.value("pvpMapIndex", 0);
    s.dontAddBot = j.value("dontAddBot", false);
}

template <typename BasicJson>
void to_json(BasicJson& j, const MatchTeamSeatInfo& s) {
    j = BasicJson{{"id", s.id},
                  {"nickName", s.nickName},
                  {"state", static_cast<int32_t>(s.state)},
                  {"tank", static_cast<int32_t>(s.tank)},
                  {"shell", static_cast<int32_t>(s.shell)}};
}
template <typename BasicJson>
void from_json(const BasicJson& j, MatchTeamSeatInfo& s) {
    s.id = j.value("id", 0);
    s.nickName = j.value("nickName", std::string());
    s.state = static_cast<MatchTeamPlayerState>(j.value("state", 0));
    s.tank = static_cast<TankType>(j.value("tank", static_cast<int32_t>(TankType::E1)));
    s.shell = static_cast<ExplosionObjectType>(j.value("shell", 0));
}

}  // namespace game
