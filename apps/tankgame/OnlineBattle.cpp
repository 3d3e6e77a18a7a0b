#include "apps/tankgame/OnlineBattle.h"

#include "apps/tankgame/BattleLines.h"
#include "apps/tankgame/PrintableText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/loading/SourcesLoader.h"
#include "combat/net/FinalDamageInfo.h"
#include "engine/app/Application.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/Config.h"
#include "framework/tools/ResLoader.h"
#include "match/ai/BTTankController.h"
#include "match/game/LocalBattleLogin.h"
#include "match/game/NetGameController.h"
#include "match/network/LocalHostAdmission.h"
#include "match/network/TankNetWorkCreator.h"
#include "match/network/TankNetWorkManager.h"
#include "netcode/roles/NetworkClient.h"
#include "netcode/roles/NetworkServer.h"

namespace tankgame {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kScene = "Game_OL_3";
constexpr int kMaxPreloadFrames = 600;
// What the countdown and the seating may take beyond the wait for players, so
// that a short wait does not end a battle before its start.
constexpr std::chrono::seconds kCountdownAllowance{30};

std::string Nickname(int player) { return "Player " + std::to_string(player); }

// The report of a matched battle: the vouched players' rows, ranked by
// score among every seat's (AI tanks included), as the account server reads
// it. A player who never joined has no row.
std::string ReportLine(const std::vector<game::NetSimplePVPReport>& rows,
                       const std::vector<game::VouchedPlayer>& vouched) {
    std::vector<const game::NetSimplePVPReport*> ranked;
    for (const auto& row : rows) ranked.push_back(&row);
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto* a, const auto* b) { return a->score > b->score; });
    std::vector<game::BattleReportRow> report;
    for (size_t i = 0; i < ranked.size(); ++i) {
        const game::NetSimplePVPReport& row = *ranked[i];
        const bool matched = std::any_of(vouched.begin(), vouched.end(), [&](const auto& v) { return v.id == row.id; });
        const bool again = std::any_of(report.begin(), report.end(), [&](const auto& r) { return r.id == row.id; });
        if (!matched || again || report.size() >= game::MatchedBattle::MAX_PLAYERS) continue;
        report.push_back({row.id, std::clamp(row.result, -1, 1), row.score,
                          static_cast<int32_t>(std::min(i + 1, game::MatchedBattle::MAX_PLAYERS)), row.mvp});
    }
    return game::MatchedBattle::WriteReport(report);
}

// The battle's events as every process sees them, from the tanks of its own
// world: a seat's tank appearing (a join, a rejoin), dying (by whom, with
// what), coming back (a revive) or going without a death (a leave). The
// peers' worlds hold the same tanks, so each prints the same story.
class EventLines {
public:
    explicit EventLines(engine::World& world) : world_(world) {
        hitSub_ = game::BaseLifeObject::onGotDamageInfoGlobal(world).Subscribe(
            [this](const game::FinalDamageInfo&, game::BaseLifeObject& target, game::BaseLifeObject* source) {
                if (source && source != &target) lastHitBy_[&target] = engine::Handle<game::BaseLifeObject>(source);
            });
        deadSub_ = game::BaseLifeObject::onLifeObjectDead(world).Subscribe(
            [this](game::BaseLifeObject& obj) { OnDeath(obj); });
    }

    // Compares the seats' tanks with the last frame's and prints what changed.
    void Update(const std::function<void(const std::string&)>& print) {
        print_ = print;
        std::map<std::string, Seat> now;
        for (game::NetTankBody* tank : engine::Entity::FindObjectsOfType<game::NetTankBody>()) {
            const std::string name = NameOf(*tank);
            if (name.empty()) continue;
            now[name] = Seat{engine::Handle<game::NetTankBody>(tank), tank->teamID()};
        }
        for (const auto& [name, seat] : now) {
            const auto was = seats_.find(name);
            if (was == seats_.end()) {
                const bool back = left_.erase(name) > 0;
                print(name + (back ? " rejoins" : " joins") + TeamText(seat.team));
            } else if (was->second.tank != seat.tank && dead_.erase(name)) {
                print(name + " is revived");
            }
        }
        for (const auto& [name, seat] : seats_) {
            if (now.count(name)) continue;
            if (dead_.count(name)) {
                // A dead tank is taken away before its revive: it keeps its seat.
                now[name] = seat;
                continue;
            }
            left_.insert(name);
            print(name + " leaves the battle");
        }
        seats_ = std::move(now);
    }

    bool Left(const std::string& name) const { return left_.count(name) != 0; }

    // "team A: Player 1, AI 4; team B: ..." from the tanks seated now.
    std::string Teams() const {
        std::map<int, std::vector<std::string>> teams;
        for (const auto& [name, seat] : seats_) teams[seat.team].push_back(name);
        std::string text;
        for (const auto& [team, names] : teams) {
            if (!text.empty()) text += "; ";
            text += std::string("team ") + TeamName(team) + ":";
            for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : " ") + names[i];
        }
        return text.empty() ? "no tanks" : text;
    }

private:
    struct Seat {
        engine::Handle<game::NetTankBody> tank;
        int team = 0;
    };
    static std::string TeamText(int team) {
        return team == 1 || team == 2 ? std::string(" for team ") + TeamName(team) : std::string();
    }
    // Clients call every AI tank "Robot": each process names it by its seat
    // instead, so that all of them tell the same story.
    static std::string NameOf(const game::BaseLifeObject& obj) {
        if (!obj.controledByPlayer() && obj.seatID() >= 0) return "AI " + std::to_string(obj.seatID() + 1);
        return PrintableText(obj.nickName());
    }
    static std::string Describe(const game::BaseLifeObject& obj) {
        std::string text = NameOf(obj);
        if (const auto* tank = dynamic_cast<const game::NetTankBody*>(&obj))
            text += " (" + std::string(game::TankTypeName(tank->tankType())) + ")";
        return text;
    }

    void OnDeath(game::BaseLifeObject& obj) {
        const auto* tank = dynamic_cast<const game::NetTankBody*>(&obj);
        if (!tank || NameOf(obj).empty()) return;
        // The server knows the fatal hit's source; a client the last hit it was told of.
        const game::BaseLifeObject* killer = nullptr;
        if (engine::Entity* source = obj.cacheDamageSource.get()) killer = source->GetComponent<game::BaseLifeObject>();
        if (const auto it = lastHitBy_.find(&obj); !killer && it != lastHitBy_.end()) killer = it->second.get();
        std::string line = Describe(obj) + " is destroyed";
        if (killer && killer != &obj) {
            line += " by " + Describe(*killer);
            if (const auto* shooter = dynamic_cast<const game::NetTankBody*>(killer))
                line += " with " + std::string(game::ExplosionObjectTypeName(shooter->SelectedShellType()));
        }
        lastHitBy_.erase(&obj);
        dead_.insert(NameOf(obj));
        if (print_) print_(line);
    }

    engine::World& world_;
    std::function<void(const std::string&)> print_;
    std::map<std::string, Seat> seats_;
    std::set<std::string> left_;
    std::set<std::string> dead_;
    std::map<const game::BaseLifeObject*, engine::Handle<game::BaseLifeObject>> lastHitBy_;
    engine::Subscription hitSub_;
    engine::Subscription deadSub_;
};

class Battle {
public:
    Battle(engine::World& world, const OnlineBattleOptions& o) : world_(world), o_(o) {}

    int Run() {
        engine::WorldScope scope(world_);
        if (!Prepare()) return 2;
        const auto started = Clock::now();
        auto next = started;
        const auto frame =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / o_.frameRate));
        const auto waitLimit =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o_.waitSeconds));
        std::optional<Clock::time_point> matchStart;
        for (;;) {
            // Frames of fixed length, paced to the wall clock so that the
            // peers' game times run alike; a late frame is not made up.
            next += frame;
            const auto now = Clock::now();
            if (next > now) std::this_thread::sleep_until(next);
            else next = now;
            world_.Tick(1.0 / o_.frameRate);
            if (failed_) return Fail(failure_);
            // After the result the tanks go with the connections: no more events.
            if (events_ && !resultShown_) events_->Update([this](const std::string& line) { Print(line); });
            if (done()) break;
            if (o_.host && !matchStarted_) {
                if (SeatedPlayers() >= o_.players) {
                    StartMatch();
                } else if (Clock::now() - started > waitLimit) {
                    Print(std::to_string(SeatedPlayers()) + " of " + std::to_string(o_.players) +
                          " players joined within " + Seconds(o_.waitSeconds));
                    StartMatch();
                }
            }
            if (o_.host) DriveAITanks();
            if (inGame_ && !matchStart) matchStart = Clock::now();
            const auto bound = matchStart ? *matchStart +
                                                std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(o_.matchSeconds + 3)) +
                                                waitLimit
                                          : started + waitLimit * 2 + kCountdownAllowance;
            if (Clock::now() > bound)
                return Fail(std::string("the battle did not reach its result in time (") +
                            (inGame_ ? "in play" : "before play") + ")");
        }
        Stop();
        std::fflush(stdout);
        return 0;
    }

private:
    bool Prepare() {
        engine::Random::InitState(o_.seed + static_cast<uint32_t>(o_.player));
        if (!game::LocalBattleLogin::SetUpPlayer(o_.player, Nickname(o_.player), o_.secret)) {
            std::fprintf(stderr, "tankgame: the battle's player could not be set up\n");
            return false;
        }
        // The start scene's loader fills the template caches over a few frames.
        for (int i = 0; i < kMaxPreloadFrames &&
                        !(game::SourcesLoader::AllTanksLoaded() && game::SourcesLoader::AllShellsLoaded());
             ++i)
            world_.Tick(1.0 / o_.frameRate);
        if (!game::SourcesLoader::AllShellsLoaded() && game::SourcesLoader::dicShells().empty())
            game::SourcesLoader::LoadOnServer();
        manager_ = game::TankNetWorkManager::SharedManager();
        if (!manager_) {
            game::TankNetWorkCreator::CreateManager();
            manager_ = game::TankNetWorkManager::SharedManager();
        }
        if (!manager_) {
            std::fprintf(stderr, "tankgame: no battle network manager could be made\n");
            return false;
        }
        subs_.push_back(game::BaseCampObject::onStartLocalPlayer(world_).Subscribe(
            [](game::BaseCampObject& player) { DriveWithAI(player); }));
        subs_.push_back(game::NetGameController::onGameStateChanged().Subscribe([this](game::GameState s) {
            if (s == game::GameState::Init && !countdownShown_) {
                countdownShown_ = true;
                Print("the countdown begins");
            } else if (s == game::GameState::InGame && !inGame_) {
                inGame_ = true;
                Print("the battle begins");
                if (events_) {
                    events_->Update([this](const std::string& line) { Print(line); });
                    Print("the teams: " + events_->Teams());
                }
            } else if (s == game::GameState::GameOver && !overShown_) {
                overShown_ = true;
                Print("game over");
            }
        }));
        subs_.push_back(game::NetGameController::onShowGameResult().Subscribe(
            [this](game::GamePlayModeType, int a, int b, const std::vector<game::NetSimplePVPReport>& rows) {
                if (resultShown_) return;
                resultShown_ = true;
                const auto left = [this](const std::string& name) { return events_ && events_->Left(name); };
                for (const std::string& line : ResultLines(a, b, rows, left)) Print(line);
                if (o_.host && o_.vouched) Print(ReportLine(rows, o_.vouchedPlayers));
            }));
        subs_.push_back(game::TankNetWorkManager::onJoinRefused().Subscribe([this](game::JoinRefusal reason) {
            Failed(std::string("cannot join: ") + game::JoinRefusalText(reason));
        }));
        subs_.push_back(game::TankNetWorkManager::onClientDisconnect().Subscribe([this] {
            if (!resultShown_) Failed("the connection to the host was lost before the result");
        }));
        events_ = std::make_unique<EventLines>(world_);
        scene_ = o_.vouched ? game::LocalHostAdmission::VouchedScene(o_.setting, kScene) : kScene;
        manager_->onlineScene = scene_;
        manager_->SetNetworkPort(o_.port);
        if (o_.host) {
            manager_->hostBindAddress = o_.bind;
            // Whichever mode the map plays, the match lasts as long as asked.
            game::Config& config = game::Config::instance();
            config.teamFightGameTime = config.chaosFightGameTime = config.occupiedGameTime =
                static_cast<float>(o_.matchSeconds);
            if (o_.vouched) {
                game::LocalHostAdmission::InstallVouched(o_.vouchedPlayers);
            } else {
                std::vector<game::LocalHostAdmission::Account> accounts;
                for (int id = 1; id <= kOnlinePlayers; ++id) accounts.push_back({id, o_.secret});
                game::LocalHostAdmission::Install(std::move(accounts));
            }
            if (!manager_->ApiStartHost()) {
                std::fprintf(stderr, "tankgame: cannot host on port %u\n", static_cast<unsigned>(o_.port));
                return false;
            }
            if (!MapPlayable()) return false;
            if (scene_ != kScene) Print("the battle plays " + scene_);
            // The host's own player sits first, except in a matched battle, where it only watches.
            const int awaited = o_.vouched ? o_.players : o_.players - 1;
            Print("hosting the team fight on port " + std::to_string(world_.Service<netcode::NetworkServer>().port()) +
                  ", waiting for " + (awaited == 1 ? std::string("1 player") : std::to_string(awaited) + " players"));
        } else {
            if (auto* e1 = game::ResLoader::Load<engine::EntityTemplate>("0Tanks/E1"))
                world_.Service<netcode::NetworkClient>().RegisterPrefab(*e1);
            manager_->networkAddress = o_.address;
            manager_->ApiStartClient_Online();
            Print("joining " + o_.address + ":" + std::to_string(o_.port) + " as " + Nickname(o_.player));
        }
        return true;
    }

    // Waits for the host's scene and checks that it has a game mode, before
    // anyone is told where to join: a map without one would never start.
    bool MapPlayable() {
        for (int i = 0; i < kMaxPreloadFrames && engine::SceneManager::GetActiveScene().name != scene_; ++i)
            world_.Tick(1.0 / o_.frameRate);
        game::NetGameController* controller = game::NetGameController::instance();
        if (engine::SceneManager::GetActiveScene().name != scene_ || !controller || !controller->WantGamePlayMode()) {
            std::fprintf(stderr, "tankgame: the map %s has no game mode to play\n", scene_.c_str());
            manager_->StopHost();
            return false;
        }
        return true;
    }

    int SeatedPlayers() const { return static_cast<int>(game::NetGameController::playersEntityPool().size()); }

    void StartMatch() {
        game::NetGameController* controller = game::NetGameController::instance();
        if (!controller || !controller->WantGamePlayMode()) return;
        matchStarted_ = true;
        const int seated = SeatedPlayers();
        Print(seated == 1 ? "1 player is seated" : std::to_string(seated) + " players are seated");
        // The empty seats get the battle server's AI tanks, unless the room
        // keeps them out.
        if (!o_.setting.addBots) {
            controller->StartGamePlayMode(controller->WantGamePlayMode());
            return;
        }
        std::set<int> taken;
        for (const auto& entry : game::NetGameController::playersEntityPool())
            if (entry) taken.insert(entry->seatID());
        for (const auto& entry : game::NetGameController::aiEntityPool())
            if (entry) taken.insert(entry->seatID());
        int added = 0;
        for (int seat = 0; seat < kOnlinePlayers; ++seat) {
            if (taken.count(seat)) continue;
            const size_t before = game::NetGameController::aiEntityPool().size();
            manager_->CheckAndAddServerAddAI(seat);
            added += game::NetGameController::aiEntityPool().size() > before ? 1 : 0;
        }
        if (added)
            Print(added == 1 ? "an AI tank takes the empty seat"
                             : std::to_string(added) + " AI tanks take the empty seats");
        controller->StartGamePlayMode(controller->WantGamePlayMode());
    }

    // A revived AI tank is a fresh one: it gets its driver again.
    void DriveAITanks() {
        for (const auto& entry : game::NetGameController::aiEntityPool())
            if (entry && !entry->GetComponent<game::BTTankController>())
                entry->entity().AddComponent<game::BTTankController>();
    }

    // A joiner is done with the result; the host once it has dropped the
    // remote clients. It drops them itself a frame after its result, once the
    // result has gone out (a graceful drop sends what is queued first), and
    // waits for them half a second at most: a joiner that has already left
    // without a word would otherwise hold it until its link timed out.
    bool done() {
        if (!resultShown_) return false;
        if (!o_.host) return true;
        auto& server = world_.Service<netcode::NetworkServer>();
        if (server.connections().size() <= 1) return true;
        const auto now = Clock::now();
        if (!resultAt_) {
            resultAt_ = now;
        } else if (!peersDropped_) {
            peersDropped_ = true;
            server.DisconnectAll();
        }
        return now - *resultAt_ > std::chrono::milliseconds(500);
    }

    void Stop() {
        subs_.clear();
        events_.reset();
        if (o_.host) manager_->StopHost();
        else manager_->StopClient();
    }

    static std::string Seconds(double s) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f s", s);
        return text;
    }

    void Print(const std::string& line) {
        std::puts(line.c_str());
        std::fflush(stdout);
    }
    void Failed(std::string why) {
        if (failed_) return;
        failed_ = true;
        failure_ = std::move(why);
    }
    int Fail(const std::string& why) {
        std::fprintf(stderr, "tankgame: %s\n", why.c_str());
        Stop();
        return 1;
    }

    engine::World& world_;
    const OnlineBattleOptions& o_;
    game::TankNetWorkManager* manager_ = nullptr;
    std::string scene_;
    std::vector<engine::Subscription> subs_;
    std::unique_ptr<EventLines> events_;
    bool matchStarted_ = false;
    bool countdownShown_ = false;
    bool inGame_ = false;
    bool overShown_ = false;
    bool resultShown_ = false;
    std::optional<Clock::time_point> resultAt_;  // the host's first frame after its result
    bool peersDropped_ = false;
    bool failed_ = false;
    std::string failure_;
};

}  // namespace

int RunOnlineBattle(engine::World& world, const OnlineBattleOptions& options) {
    Battle battle(world, options);
    return battle.Run();
}

}  // namespace tankgame
