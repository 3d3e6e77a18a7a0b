#pragma once
// Records of the account server's database that share the schema with the
// client: exchange codes, their configuration and occupation, and a player's
// extra data. The client never creates them.
#include <cstdint>
#include <string>

#include "data/store/DataFlager.h"

namespace game {

class DBDataExcode {
public:
    std::string excode;
    int32_t config_id = 0;
    int32_t player_id = 0;
};

class DBDataExcodeUni {
public:
    std::string excode;
    int32_t config_id = 0;
};

class DBDataExcodeConfig {
public:
    int32_t id = 0;
    int32_t channel = 0;
    std::string get_type;
    std::string content;
    int32_t count = 0;
    DateTime date_deadline = MinDate();
};

class DBDataExcodeUniOccupy {
public:
    std::string excode;
    int32_t player_id = 0;
};

class DBDataPlayerExtraData {
public:
    int32_t id = 0;
    int32_t pvp_extra_power = 0;
};

}  // namespace game
