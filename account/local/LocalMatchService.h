#pragma once
// The local account server's online matching (2100). A logged-in player
// asks with the tank and shell it wants to play; the server refuses a tank
// the player does not own or a shell it does not hold (HasNoEmptySeat: no
// seat takes that tank) and a player whose battle still runs
// (FriendInGameOrAlreadyInRoom), and queues the others, one place per
// player (a second request updates the first), until matchPlayers are
// queued. Then it starts one battle host child ("tankgame --host 0
// --vouched-stdin"), hands it the matched accounts on its standard input
// (see MatchedBattle: the stored password checks, never a password, and
// each player's own tank and shell records) and, once the host prints its
// port, answers each queued request with Success, "127.0.0.1" and the port.
// A host that cannot start, ends or prints no port within startSeconds
// answers its players with NotRoom. A room's battle (see
// LocalTeamRoomService) plays the room's map and keeps out the AI tanks
// when the room says so; the host learns both from the vouch.
//
// When the match is over the host prints its report; the server records
// each matched player's play and pays from its own Config row (the result's
// coins and the rank's, halved and then none past the day's play limits,
// and the result's experience), once per player and battle, and pushes the
// changed fields to the player's links. A row for anyone not matched into
// that battle is ignored. A link that closes leaves the queue.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "wire/battle/MatchedBattle.h"
#include "wire/dispatch/BaseMsgHandler.h"
#include "account/local/LocalPlayerStore.h"
#include "engine/core/Event.h"

namespace game {

class BattleHostProcess;
class LocalAccountServer;
class LocalLoginService;
class LocalTeamRoomService;

class LocalMatchService : public BaseMsgHandler {
public:
    // settings (accountd's options)
    int matchPlayers = 2;
    std::string battleProgram;  // empty: "tankgame" beside the server's program
    double startSeconds = 30;   // for the host to print its port
    double matchSeconds = 180;  // the host's match length
    double waitSeconds = 60;    // how long the host waits for the matched players
    static constexpr size_t MAX_BATTLES = 16;
    static constexpr size_t MAX_QUEUED = 1000;

    // The line the host prints once it listens, with the port after it.
    static constexpr const char* HOSTING_PREFIX = "hosting the team fight on port ";

    LocalMatchService();
    ~LocalMatchService() override;

    void InitComponent() override;
    void Init() override;
    void OnDestroy() override;

    // what stands now, for tests and the log
    size_t QueuedCount() const { return queue_.size(); }
    size_t BattleCount() const { return battles_.size(); }
    // Every command line a host was started with.
    const std::vector<std::vector<std::string>>& startedCommands() const { return startedCommands_; }

    // The port of a "hosting ..." line; nothing for any other line.
    static std::optional<int> HostingPort(const std::string& line);
    // The program a battle runs when none is set.
    static std::string DefaultBattleProgram();

private:
    struct Queued {
        std::string address;
        int32_t id = 0;
        int32_t tank = 0;
        int32_t shell = 0;
    };
    struct Battle;

    void OnRequestMatch(BaseConn& conn, const JsonValue& setting);
    void StartBattle(std::vector<Queued> players, const MatchedBattleSetting& setting = {});
    void OnHostLine(Battle& battle, const std::string& line);
    void OnHostGone(Battle& battle, const std::string& why);
    void OnHostExit(Battle& battle, int status);
    void Answer(const std::vector<Queued>& players, int code, int port);
    void Pay(Battle& battle, const std::vector<BattleReportRow>& rows);
    void PushTo(int32_t id, const JsonValue& changed);
    void RemoveBattle(Battle& battle);
    // Whether the tank's weapon family holds the shell.
    static bool TankFiresShell(int32_t tank, int32_t shell);
    bool InBattle(int32_t id) const;

    engine::Handle<LocalAccountServer> server_;
    engine::Handle<LocalLoginService> login_;
    engine::Handle<LocalTeamRoomService> rooms_;
    engine::Subscription disconnectSub_;
    std::vector<Queued> queue_;
    std::vector<std::unique_ptr<Battle>> battles_;
    std::vector<std::vector<std::string>> startedCommands_;
    int battlesStarted_ = 0;
};

}  // namespace game
