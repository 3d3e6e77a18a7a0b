/*
 * Matches logged-in players into battles and runs each battle in a child process of its own. A
 * request enters through OnRequestMatch, which checks it and then either takes a room's players or
 * puts the player in queue_; StartBattle turns a group into a Battle and launches its host. From
 * there the host drives the flow through three callbacks: OnHostLine reads the port and later the
 * report, OnHostGone handles a host that gave no port, and OnHostExit ends the battle and drops
 * it. The battles_ list is the shared state: while a Battle is in it, InBattle refuses its players
 * a new match.
 */
#include "account/local/LocalMatchService.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "account/local/BattleHostProcess.h"
#include "account/local/LocalAccountServer.h"
#include "account/local/LocalLoginService.h"
#include "account/local/LocalTeamRoomService.h"
#include "combat/bodies/BaseTankBody.h"
#include "combat/weapons/NetTankShellManager.h"
#include "data/tables/ErrorCode.h"
#include "data/tables/TableReader.h"
#include "engine/app/Application.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Actor.h"
#include "framework/core/DLoger.h"
#include "wire/net/BaseConn.h"
#include "wire/net/Msg.h"
#include "wire/net/TCPConn.h"
#include "wire/server/TcpServer.h"

namespace game {
namespace {

constexpr const char* kHostAddress = "127.0.0.1";

// Reads a stored number leniently: a missing key, a non-integer or a document that is not an
// object counts as 0, and a value beyond int is clamped, so 3000000000 reads as 2147483647.
int MatchIntIn(const JsonValue& doc, std::string_view key) {
    if (!doc.is_object()) return 0;
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer()) return 0;
    return static_cast<int>(std::clamp<int64_t>(it->get<int64_t>(), INT_MIN, INT_MAX));
}

// Unlike MatchIntIn this tells a bad value from 0 and refuses one out of range, because clamping
// an id would turn it into a different id.
std::optional<int32_t> SettingInt(const JsonValue& doc, std::string_view key) {
    if (!doc.is_object()) return std::nullopt;
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer()) return std::nullopt;
    const int64_t v = it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

// Adds in 64 bits and clamps to int, so a counter near its top stays there: 2147483640 plus 100
// gives 2147483647, not a negative number.
int MatchSaturatingAdd(int a, int64_t b) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT_MIN, INT_MAX));
}

// Finds a record such as group "tank", id 7, under the text key "7". The pointer leads into p, so
// it must not be used after that Player copy is gone. Null means the player does not hold the
// item.
const JsonValue* RecordOf(const LocalPlayerStore::Player& p, const char* group, int32_t id) {
    const auto g = p.groups.find(group);
    if (g == p.groups.end() || !g->is_object()) return nullptr;
    const auto r = g->find(std::to_string(id));
    return r == g->end() || !r->is_object() ? nullptr : &*r;
}

// Formats seconds for the command line and the log without trailing zeros: 180.0 becomes "180" and
// 0.5 stays "0.5". %g keeps six significant digits.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

// One started battle. The host callbacks hold a raw pointer to it, so it lives behind a unique_ptr
// and keeps its address while battles_ grows or shrinks around it.
struct LocalMatchService::Battle {
    int number = 0;
    std::vector<Queued> players;
    std::unique_ptr<BattleHostProcess> process;
    std::filesystem::path dataDir;
    int port = 0;
    // Set once the players have been told a port or a failure. It keeps them from getting a second
    // answer, and it also switches OnHostLine from looking for the port to looking for the report.
    bool answered = false;
    // Ids already handled by Pay, so a repeated row or a second report from the same host pays
    // nothing more.
    std::set<int32_t> paid;
};

// The constructor and destructor are defined here because the header only declares Battle and
// BattleHostProcess, and destroying a unique_ptr needs the complete type.
LocalMatchService::LocalMatchService() = default;
LocalMatchService::~LocalMatchService() = default;

void LocalMatchService::InitComponent() {
    BaseMsgHandler::InitComponent();
    // The handles may stay unset. Each use below tests them again, so a missing sibling component
    // leads to a refusal or a skipped step rather than a null dereference.
    server_ = entity().GetComponent<LocalAccountServer>();
    login_ = entity().GetComponent<LocalLoginService>();
    rooms_ = entity().GetComponent<LocalTeamRoomService>();
    if (!login_) DLoger::LError(entity().name() + ": LocalMatchService found no LocalLoginService; no player is known");
    if (TcpServer* tcp = entity().GetComponent<TcpServer>())
        disconnectSub_ = tcp->onConnDisconnect.Subscribe([this](const std::string& address) {
            // Only waiting players are dropped. A battle that has been started keeps its player
            // list when a link closes, so a player who reconnects can still be paid.
            std::erase_if(queue_, [&](const Queued& q) { return q.address == address; });
        });
}

void LocalMatchService::Init() {
    BaseMsgHandler::Init();
    RegisterHandler(Msg::MATCH_TEAM_REQUEST_MATCH,
                    [this](BaseConn& c, const JsonValue& setting) { OnRequestMatch(c, setting); });
}

void LocalMatchService::OnDestroy() {
    // The subscription goes first because its callback captures this and edits queue_.
    disconnectSub_.Reset();
    // Each child is killed and reaped with its process object.
    battles_.clear();
}

// Accepts the prefix followed by a port from 1 to 65535 that ends the line or is followed by a
// comma. After the prefix, "7000" and "7000, ready" both give 7000, while "70000", "0" and "7000x"
// give nothing.
std::optional<int> LocalMatchService::HostingPort(const std::string& line) {
    const std::string_view prefix = HOSTING_PREFIX;
    if (!line.starts_with(prefix)) return std::nullopt;
    const char* begin = line.data() + prefix.size();
    const char* end = line.data() + line.size();
    int port = 0;
    const auto r = std::from_chars(begin, end, port);
    if (r.ec != std::errc() || r.ptr == begin || port < 1 || port > 65535) return std::nullopt;
    if (r.ptr != end && *r.ptr != ',') return std::nullopt;
    return port;
}

// Searches from the running executable, not the working directory. For a server at
// /opt/game/bin/server it tries /opt/game/bin/tankgame, then /opt/game/tankgame/tankgame. If
// neither is a regular file it still returns the first path, so the failure shows up when the host
// is started.
std::string LocalMatchService::DefaultBattleProgram() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "tankgame";
    const std::filesystem::path dir = self.parent_path();
    // Beside the server in an installation; in the build tree each program
    // has its own folder.
    for (const std::filesystem::path& candidate : {dir / "tankgame", dir.parent_path() / "tankgame" / "tankgame"})
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
    return (dir / "tankgame").string();
}

bool LocalMatchService::TankFiresShell(int32_t tank, int32_t shell) {
    const auto type = static_cast<TankType>(tank);
    // A number that names no tank type is refused before the weapon lookup, so the comparison
    // below only runs for named types.
    if (TankTypeName(type).empty()) return false;
    return NetTankShellManager::GetWeaponTypeByShellType(static_cast<ExplosionObjectType>(shell)) ==
           BaseTankBody::GetWeaponTypeByTankType(type);
}

// A player stays in battle until the host process has exited and RemoveBattle has run; the report
// alone does not free the player.
bool LocalMatchService::InBattle(int32_t id) const {
    for (const auto& b : battles_)
        for (const Queued& q : b->players)
            if (q.id == id) return true;
    return false;
}

// The order of the checks matters: login, ownership, fitting weapon, running battle, then room,
// then public queue. Nothing is queued or taken from a room until the earlier checks have passed,
// so a refusal there leaves the state as it was.
void LocalMatchService::OnRequestMatch(BaseConn& conn, const JsonValue& setting) {
    LocalLoginService* login = login_.get();
    LocalPlayerStore* store = login ? login->Store() : nullptr;
    const auto id = login ? login->LinkedPlayer(conn.Address()) : std::nullopt;
    const auto player = store && id ? store->Find(*id) : std::nullopt;
    if (!player) {
        if (const auto& log = DLogModule()) log->L("Match request from a link that is not logged in, ignored");
        return;
    }
    const auto refuse = [&](MatchErrorCode code) {
        if (LocalAccountServer* server = server_.get())
            server->ReplyArgs(conn, Msg::MATCH_TEAM_REQUEST_MATCH, code, std::string(), 0);
    };
    const auto tank = SettingInt(setting, "tank");
    const auto shell = SettingInt(setting, "shell");
    // The ids come from the client, so both are looked up in the player's stored record before
    // anything is done with them.
    if (!tank || !shell || !RecordOf(*player, "tank", *tank) || !RecordOf(*player, "shell", *shell)) {
        DLoger::LError("Match refused for account " + std::to_string(*id) + ": a tank or shell it does not hold");
        return refuse(MatchErrorCode::HasNoEmptySeat);
    }
    if (!TankFiresShell(*tank, *shell)) {
        DLoger::LError("Match refused for account " + std::to_string(*id) + ": a shell its tank cannot fire");
        return refuse(MatchErrorCode::HasNoEmptySeat);
    }
    if (InBattle(*id)) return refuse(MatchErrorCode::FriendInGameOrAlreadyInRoom);
    // A room's host starts the room's battle; its members play together.
    if (LocalTeamRoomService* rooms = rooms_.get())
        if (auto room = rooms->TakeRoomMatch(*id, conn.Address())) {
            if (room->code != MatchErrorCode::Success) return refuse(room->code);
            std::vector<Queued> players;
            for (const auto& p : room->players) {
                // A member may also be waiting in the public queue. Leaving that entry would let
                // the same player be matched into a second battle.
                std::erase_if(queue_, [&](const Queued& q) { return q.id == p.id; });
                players.push_back({p.address, p.id, p.tank, p.shell});
            }
            MatchedBattleSetting setting;
            // The room's map index is forced into the range the vouch allows, so an odd value
            // picks the nearest valid map instead of failing the battle.
            setting.mapIndex = std::clamp(room->setting.pvpMapIndex, 0, MatchedBattle::MAX_MAP_INDEX);
            setting.addBots = !room->setting.dontAddBot;
            return StartBattle(std::move(players), setting);
        }

    const auto same = std::find_if(queue_.begin(), queue_.end(), [&](const Queued& q) { return q.id == *id; });
    // An update is allowed even when the queue is full, since it takes no new place; only a new
    // player meets the MAX_QUEUED limit below.
    if (same != queue_.end()) {
        // One place per player: the newest request is the one answered.
        same->address = conn.Address();
        same->tank = *tank;
        same->shell = *shell;
    } else {
        if (queue_.size() >= MAX_QUEUED) return refuse(MatchErrorCode::NotRoom);
        queue_.push_back({conn.Address(), *id, *tank, *shell});
    }
    // A matchPlayers of 0 or less acts as 1, which starts a battle on each request. With 2, the
    // first player waits and the second one's request starts the battle for both.
    const auto need = static_cast<size_t>(std::clamp(matchPlayers, 1, static_cast<int>(MatchedBattle::MAX_PLAYERS)));
    if (queue_.size() < need) return;
    std::vector<Queued> matched(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(need));
    // The oldest entries leave the queue before the host is started. If the start fails they are
    // answered NotRoom and have to ask again.
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(need));
    StartBattle(std::move(matched));
}

// Starts one host for these players or answers them all with NotRoom. The battle joins battles_
// only after the process has started, so the failure paths have nothing to take back out of the
// list.
void LocalMatchService::StartBattle(std::vector<Queued> players, const MatchedBattleSetting& setting) {
    if (battles_.size() >= MAX_BATTLES) {
        DLoger::LError("No battle host started: " + std::to_string(MAX_BATTLES) + " battles run already");
        return Answer(players, static_cast<int>(MatchErrorCode::NotRoom), 0);
    }
    TcpServer* tcp = entity().GetComponent<TcpServer>();
    IMainThreadAsync* mainThread = tcp ? tcp->actor.get() : nullptr;
    LocalPlayerStore* store = login_ ? login_->Store() : nullptr;
    if (!mainThread || !store) {
        DLoger::LError("No battle host started: the server has no actor or no store");
        return Answer(players, static_cast<int>(MatchErrorCode::NotRoom), 0);
    }

    std::vector<VouchedPlayer> vouched;
    for (const Queued& q : players) {
        const auto p = store->Find(q.id);
        if (!p) continue;
        VouchedPlayer v;
        v.id = q.id;
        // Names that are missing, not text or longer than MAX_TEXT are sent blank. A long name is
        // not cut, and the player still takes part.
        const auto nick = p->record.find("nickname");
        v.nickname = nick != p->record.end() && nick->is_string() ? nick->get<std::string>() : std::string();
        if (v.nickname.size() > MatchedBattle::MAX_TEXT) v.nickname.clear();
        v.tank = q.tank;
        // Read again: the records may have changed while the player waited.
        const JsonValue* tankRecord = RecordOf(*p, "tank", q.tank);
        const JsonValue* shellRecord = RecordOf(*p, "shell", q.shell);
        // A record that has gone since the request gives level 0, and stored levels are held
        // between 0 and 1000.
        v.tankLevel = tankRecord ? std::clamp(MatchIntIn(*tankRecord, "tank_level"), 0, 1000) : 0;
        v.shell = q.shell;
        v.shellLevel = shellRecord ? std::clamp(MatchIntIn(*shellRecord, "shell_level"), 0, 1000) : 0;
        // Copies the salt and hash pairs that IssuePassword stored, up to MAX_CREDENTIALS.
        // Malformed entries are skipped one by one and do not spoil the rest.
        if (const auto issued = p->secrets.find("ppw"); issued != p->secrets.end() && issued->is_array())
            for (const JsonValue& entry : *issued) {
                if (!entry.is_object() || v.credentials.size() >= MatchedBattle::MAX_CREDENTIALS) continue;
                const auto salt = entry.find("salt");
                const auto hash = entry.find("hash");
                if (salt != entry.end() && salt->is_string() && hash != entry.end() && hash->is_string())
                    v.credentials.push_back({salt->get<std::string>(), hash->get<std::string>()});
            }
        vouched.push_back(std::move(v));
    }

    auto battle = std::make_unique<Battle>();
    // This pointer stays valid after the move into battles_, because moving a unique_ptr does not
    // move the object it owns. The callbacks below rely on that.
    Battle* b = battle.get();
    // The number is used up even if the start fails, so two battles of this server process do not
    // share a folder name.
    b->number = ++battlesStarted_;
    b->players = std::move(players);
    const std::string program = battleProgram.empty() ? DefaultBattleProgram() : battleProgram;
    std::vector<std::string> args = {program,
                                     "--host",
                                     "0",
                                     "--vouched-stdin",
                                     "--players",
                                     std::to_string(b->players.size()),
                                     "--match-seconds",
                                     Number(matchSeconds),
                                     "--wait-seconds",
                                     Number(waitSeconds)};
    // Each host keeps its device files apart, inside the server's data folder.
    if (const std::string data = engine::Application::persistentDataPath(); !data.empty()) {
        std::error_code ec;
        const std::filesystem::path battles = std::filesystem::path(data) / "battles";
        std::filesystem::create_directories(battles, ec);
        b->dataDir = battles / ("battle-" + std::to_string(::getpid()) + "-" + std::to_string(b->number));
        // Process ids get reused, so a folder of the same name may be left from an earlier server;
        // it is cleared before the host gets the path.
        std::filesystem::remove_all(b->dataDir, ec);
        args.push_back("--data-dir");
        args.push_back(b->dataDir.string());
    }
    BattleHostProcess::Events events;
    events.onLine = [this, b](const std::string& line) { OnHostLine(*b, line); };
    events.onDeadline = [this, b] { OnHostGone(*b, "printed no port within " + Number(startSeconds) + " s"); };
    events.onExit = [this, b](int status) { OnHostExit(*b, status); };
    b->process = std::make_unique<BattleHostProcess>(*mainThread, std::move(events));
    std::string why;
    // The host needs the scramble key setting but none of the server's other secrets.
    if (!b->process->Start(program, args, MatchedBattle::WriteVouch(vouched, setting) + "\n", startSeconds,
                           {"GAME_PLATFORM_KEY"}, &why)) {
        DLoger::LError("The battle host could not start: " + why);
        Answer(b->players, static_cast<int>(MatchErrorCode::NotRoom), 0);
        return;
    }
    startedCommands_.push_back(args);
    if (const auto& log = DLogModule())
        log->L("Battle " + std::to_string(b->number) + " started for " + std::to_string(b->players.size()) +
               " players");
    battles_.push_back(std::move(battle));
}

// Handles the host's output in two phases. Until the players are answered only the port line
// counts and other lines are dropped; afterwards only lines with the report prefix count.
void LocalMatchService::OnHostLine(Battle& battle, const std::string& line) {
    if (!battle.answered) {
        if (const auto port = HostingPort(line)) {
            battle.answered = true;
            battle.port = *port;
            battle.process->Ready();
            Answer(battle.players, static_cast<int>(MatchErrorCode::Success), *port);
        }
        return;
    }
    if (!line.starts_with(MatchedBattle::REPORT_PREFIX)) return;
    const auto rows = MatchedBattle::ReadReport(line);
    if (!rows) {
        // Neither the line nor a part of it: it came from another process.
        DLoger::LError("The report of battle " + std::to_string(battle.number) + " could not be read; nothing paid");
        return;
    }
    Pay(battle, *rows);
}

void LocalMatchService::OnHostGone(Battle& battle, const std::string& why) {
    // Does nothing once a port or a failure has been sent. The battle is not removed here: that
    // waits for OnHostExit, so the players still count as in battle until the process has ended.
    if (battle.answered) return;
    battle.answered = true;
    DLoger::LError("The battle host " + why + "; its players are told no room was found");
    Answer(battle.players, static_cast<int>(MatchErrorCode::NotRoom), 0);
}

// The status is a wait status and has to be unpacked with the macros: a host that calls exit(3) is
// logged as "ended with code 3", one killed by SIGKILL as "was ended by signal 9".
void LocalMatchService::OnHostExit(Battle& battle, int status) {
    if (!battle.answered) {
        const std::string how = WIFEXITED(status)     ? "ended with code " + std::to_string(WEXITSTATUS(status))
                                : WIFSIGNALED(status) ? "was ended by signal " + std::to_string(WTERMSIG(status))
                                                      : "ended";
        OnHostGone(battle, how + " before it printed its port");
    } else if (const auto& log = DLogModule()) {
        log->L("Battle " + std::to_string(battle.number) + " is over");
    }
    if (LocalTeamRoomService* rooms = rooms_.get()) {
        std::vector<int32_t> ids;
        // The ids are copied out and the rooms told while the battle still exists. After
        // RemoveBattle the reference is dead, so nothing may use it below that call.
        for (const Queued& q : battle.players) ids.push_back(q.id);
        rooms->BattleOver(ids);
    }
    RemoveBattle(battle);
}

void LocalMatchService::RemoveBattle(Battle& battle) {
    if (!battle.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(battle.dataDir, ec);
    }
    // Last: the battle goes with its process.
    std::erase_if(battles_, [&](const std::unique_ptr<Battle>& b) { return b.get() == &battle; });
}

// Looks each link up again by address, since players may have left while the host was starting;
// those are skipped. A conn can only be found through server, so the dereference below needs no
// test of its own. The port is sent only with Success.
void LocalMatchService::Answer(const std::vector<Queued>& players, int code, int port) {
    LocalAccountServer* server = server_.get();
    TcpServer* tcp = server ? server->Server() : nullptr;
    const bool success = code == static_cast<int>(MatchErrorCode::Success);
    for (const Queued& q : players) {
        TCPConn* conn = tcp ? tcp->FindConn(q.address) : nullptr;
        if (!conn) continue;
        server->ReplyArgs(*conn, Msg::MATCH_TEAM_REQUEST_MATCH, static_cast<MatchErrorCode>(code),
                          std::string(success ? kHostAddress : ""), success ? port : 0);
    }
}

// Turns report rows into stored results. Find returns a copy, so changes to it count only once
// Save succeeds, and the client is told after that.
void LocalMatchService::Pay(Battle& battle, const std::vector<BattleReportRow>& rows) {
    LocalPlayerStore* store = login_ ? login_->Store() : nullptr;
    if (!store) return;
    const ConfigTableData& config = Tables::In(entity().world()).DefaultConfig();
    for (const BattleReportRow& row : rows) {
        const bool matched =
            std::any_of(battle.players.begin(), battle.players.end(), [&](const Queued& q) { return q.id == row.id; });
        // Marks the id as paid while testing it. The mark stays even if the save below fails, so a
        // later report does not try that player again.
        if (!matched || !battle.paid.insert(row.id).second) continue;
        auto player = store->Find(row.id);
        if (!player) continue;
        JsonValue changed = JsonValue::object();
        // Changes the player copy and notes the new total, not the difference, in the object that
        // is pushed to the client.
        const auto add = [&](const char* key, int64_t n) {
            const int value = MatchSaturatingAdd(MatchIntIn(player->record, key), n);
            player->record[key] = value;
            changed[key] = value;
        };
        // Read before today's counter goes up, so the limits count earlier plays: with a half
        // limit of 5, the sixth play of the day is the first one halved.
        const int playsBefore = MatchIntIn(player->record, "today_pvp_times");
        int coins = row.result > 0   ? config.win_bonus_coin
                    : row.result < 0 ? config.defeated_bonus_coin
                                     : config.draw_bonus_coin;
        const auto& byRank = config.individual_bonus_coin;
        // Ranks start at 1 while the table starts at 0; a rank outside the table adds nothing.
        // With a win bonus of 100 and 30 for rank 1, the winner gets 130, or 65 past the half
        // limit.
        if (row.rank >= 1 && static_cast<size_t>(row.rank) <= byRank.size()) coins += byRank[row.rank - 1];
        // The stricter limit is tested first, so a count past both pays no coins. Experience is
        // not reduced by either limit.
        if (playsBefore >= config.pvp_none_bonus_limit) coins = 0;
        else if (playsBefore >= config.pvp_half_bonus_limit) coins /= 2;
        coins = std::max(0, coins);
        const int exp = std::max(0, row.result > 0   ? config.win_exp
                                    : row.result < 0 ? config.defeated_exp
                                                     : config.draw_exp);
        add("today_pvp_times", 1);
        add("total_pvp_times", 1);
        if (row.result > 0) add("win_times", 1);
        if (row.result < 0) add("defeat_times", 1);
        if (coins > 0) add("coin", coins);
        if (exp > 0) add("exp", exp);
        if (!store->Save(*player)) {
            DLoger::LError("The play of account " + std::to_string(row.id) + " could not be stored");
            continue;
        }
        PushTo(row.id, changed);
    }
}

void LocalMatchService::PushTo(int32_t id, const JsonValue& changed) {
    LocalAccountServer* server = server_.get();
    LocalLoginService* login = login_.get();
    TcpServer* tcp = server ? server->Server() : nullptr;
    if (!tcp || !login) return;
    // A player may have several links, and each gets the change. A link without a logged-in player
    // yields an empty optional, which does not equal any id.
    tcp->DoActionToAllConn([&](TCPConn& conn) {
        if (login->LinkedPlayer(conn.Address()) == id) server->ReplyArgs(conn, Msg::CHANGE_PROPERTY, changed);
    });
}

void RegisterLocalMatchServiceTypes() {
    // Only these two settings can be set by name through the registry; the three durations keep
    // their defaults unless code assigns them.
    engine::ComponentRegistry::Register<LocalMatchService>("LocalMatchService")
        .Field("matchPlayers", &LocalMatchService::matchPlayers)
        .Field("battleProgram", &LocalMatchService::battleProgram);
}

}  // namespace game
