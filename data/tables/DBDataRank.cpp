#include "data/tables/DBDataRank.h"

#include "framework/tools/STool.h"

namespace game {

std::string DBDataRank::GetListHash(const std::vector<DBDataRank>& list) {
    std::string text;
    for (const DBDataRank& r : list)
        text.append(std::to_string(r.id)).append(r.nickname).append(std::to_string(r.score));
    return STool::GetMD5(text);
}

}  // namespace game
