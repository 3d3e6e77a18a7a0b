#include "data/tables/DBDataRank.h"

#include "framework/tools/STool.h"

namespace game {

std::string DBDataRank::GetListHash(const std::vector<DBDataRank>& list) {
    // The nickname is any text, so it goes with its byte length: no two
    // lists give the same text.
    std::string text;
    for (const DBDataRank& r : list)
        text.append(std::to_string(r.id))
            .append(",")
            .append(std::to_string(r.nickname.size()))
            .append(":")
            .append(r.nickname)
            .append(",")
            .append(std::to_string(r.score))
            .append(";");
    return STool::GetMD5(text);
}

}  // namespace game
