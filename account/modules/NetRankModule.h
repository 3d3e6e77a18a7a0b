#pragma once
// The rank module: keeps the lobby's rank lists in step with the server by
// checksum. After every login it sends one checksum per rank type; the
// server answers with the lists whose checksum differs, and each replaces
// the held list and tells the rank views which type changed. The lists are
// kept for the whole run.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "wire/dispatch/ClientMsgHandler.h"
#include "wire/dispatch/IInitAfterLogin.h"
#include "data/tables/DBDataRank.h"
#include "engine/core/Event.h"

namespace game {

class NetRankModule : public ClientMsgHandler, public IInitAfterLogin {
public:
    // The types the client asks for; WeeklyFight is not among them.
    static constexpr RankType rankTypes[] = {RankType::Honor, RankType::Tank, RankType::Shell};
    // At most this many rows are kept of a received list.
    static constexpr size_t MAX_ROWS = 1000;

    static NetRankModule* Singleton(engine::World& world);
    static std::map<int32_t, std::vector<DBDataRank>>& dicRanks(engine::World& world);
    static engine::Event<RankType>& onRankUpdate(engine::World& world);

    void Init() override;
    void InitAfterLogin() override;

    void RequestUpdateAllRank();
    // One row of a reply; nothing when id, nickname or score is missing or
    // of the wrong type (rankid and updateAction may be left out).
    static std::optional<DBDataRank> ReadRow(const JsonValue& doc);
    // The request's map: rank type -> checksum of the list the world holds, empty text
    // for an asked-for type not held.
    static std::map<int32_t, std::string> BuildRequest(engine::World& world);

private:
    void OnReceiveUpdateRank(const JsonValue& dic);
};

}  // namespace game
