#pragma once
// One entry of a rank list. The rank module asks for updates by sending, per
// list, a fingerprint of what it holds, so the server answers only with the
// lists that differ. Travels as JSON text with these member names.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/tables/RankType.h"

namespace game {

class DBDataRank {
public:
    int32_t rankid = 0;
    int32_t id = 0;  // account id
    std::string nickname;
    int32_t score = 0;
    RankUpdateAction updateAction{};

    // The MD5, upper-case hex, of every entry in list order as
    // "<id>,<nickname bytes>:<nickname>,<score>;"; the server computes the
    // same, so a changed list always shows a changed checksum.
    static std::string GetListHash(const std::vector<DBDataRank>& list);
};

template <typename BasicJson>
void to_json(BasicJson& j, const DBDataRank& r) {
    j = BasicJson{{"rankid", r.rankid},
                  {"id", r.id},
                  {"nickname", r.nickname},
                  {"score", r.score},
                  {"updateAction", static_cast<int32_t>(r.updateAction)}};
}

// Missing members keep their defaults; a member of another type throws the
// JSON library's type error.
template <typename BasicJson>
void from_json(const BasicJson& j, DBDataRank& r) {
    r.rankid = j.value("rankid", 0);
    r.id = j.value("id", 0);
    r.nickname = j.value("nickname", std::string());
    r.score = j.value("score", 0);
    r.updateAction = static_cast<RankUpdateAction>(j.value("updateAction", 0));
}

}  // namespace game
