#include "apps/tankgame/OnlineBattle.h"

#include "apps/tankgame/PrintableText.h"

#include <chrono>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/loading/SourcesLoader.h"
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

std::string Nickname(int player) { return "Player " + std::to_string(player); }

const char* TeamName(int team) { return team == 1 ? "A" : team == 2 ? "B" : "-"; }
const char* ResultName(int result) { return result > 0 ? "won" : result < 0 ? "lost" : "draw"; }

// The result as every process prints it, from the rows the host sent.
std::vector<std::string> ResultLines(int teamA, int teamB, const std::vector<game::NetSimplePVPReport>& rows) {
    std::vector<std::string> lines;
    lines.push_back("result: team A " + std::to_string(teamA) + " : " + std::to_string(teamB) + " team B" +
                    (teamA == teamB  ? ", a draw"
                     : teamA > teamB ? ", team A wins"
                                     : ", team B wins"));
    for (const game::NetSimplePVPReport& row : rows) {
        char line[160];
        std::snprintf(line, sizeof line, "result: %-10s team %s  score %3d  %s%s", PrintableText(row.nickname).c_str(),
                      TeamName(row.team_id), row.score, ResultName(row.result), row.mvp ? "  MVP" : "");
        lines.emplace_back(line);
    }
    return lines;
}

// The local player's tank takes the behaviour tree in place of a person,
// heading for the nearest living enemy.
void DriveWithAI(game::BaseCampObject& player) {
    if (player.GetComponent<game::BTTankController>()) return;
    auto* ai = player.entity().AddComponent<game::BTTankController>();
    engine::World* world = &player.entity().world();
    const engine::Handle<game::BaseCampObject> self(&player);
    ai->lookFor = [world, self]() -> std::optional<engine::Vector3> {
        if (!self) return std::nullopt;
        engine::WorldScope scope(*world);
        auto* body = self->GetComponent<game::BaseTankBody>();
        if (!body) return std::nullopt;
        std::optional<engine::Vector3> best;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (const engine::Handle<game::BaseTankBody>& enemy : body->GetEnemyTanks(true, false)) {
            if (!enemy || enemy->CurrentHealth() <= 0) continue;
            const float d = (enemy->transform().position() - self->transform().position()).magnitude();
            if (d < bestDistance) {
                bestDistance = d;
                best = enemy->transform().position();
            }
        }
        return best;
    };
}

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
            if (done()) break;
            if (o_.host && !matchStarted_) {
                if (SeatedPlayers() == kOnlinePlayers) StartMatch();
                else if (Clock::now() - started > waitLimit)
                    return Fail("only " + std::to_string(SeatedPlayers()) + " of " + std::to_string(kOnlinePlayers) +
                                " players joined within " + Seconds(o_.waitSeconds));
            }
            if (inGame_ && !matchStart) matchStart = Clock::now();
            const auto bound = matchStart ? *matchStart +
                                                std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(o_.matchSeconds + 3)) +
                                                waitLimit
                                          : started + waitLimit * 2;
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
            } else if (s == game::GameState::GameOver && !overShown_) {
                overShown_ = true;
                Print("game over");
            }
        }));
        subs_.push_back(game::NetGameController::onShowGameResult().Subscribe(
            [this](game::GamePlayModeType, int a, int b, const std::vector<game::NetSimplePVPReport>& rows) {
                if (resultShown_) return;
                resultShown_ = true;
                for (const std::string& line : ResultLines(a, b, rows)) Print(line);
            }));
        subs_.push_back(game::TankNetWorkManager::onClientDisconnect().Subscribe([this] {
            if (!resultShown_) Failed("the connection to the host was lost before the result");
        }));
        manager_->onlineScene = kScene;
        manager_->SetNetworkPort(o_.port);
        if (o_.host) {
            game::Config::instance().teamFightGameTime = static_cast<float>(o_.matchSeconds);
            std::vector<game::LocalHostAdmission::Account> accounts;
            for (int id = 1; id <= kOnlinePlayers; ++id) accounts.push_back({id, o_.secret});
            game::LocalHostAdmission::Install(std::move(accounts));
            if (!manager_->ApiStartHost()) {
                std::fprintf(stderr, "tankgame: cannot host on port %u\n", static_cast<unsigned>(o_.port));
                return false;
            }
            Print("hosting the team fight on port " + std::to_string(world_.Service<netcode::NetworkServer>().port()) +
                  ", waiting for " + std::to_string(kOnlinePlayers - 1) + " players");
        } else {
            if (auto* e1 = game::ResLoader::Load<engine::EntityTemplate>("0Tanks/E1"))
                world_.Service<netcode::NetworkClient>().RegisterPrefab(*e1);
            manager_->networkAddress = o_.address;
            manager_->ApiStartClient_Online();
            Print("joining " + o_.address + ":" + std::to_string(o_.port) + " as " + Nickname(o_.player));
        }
        return true;
    }

    int SeatedPlayers() const { return static_cast<int>(game::NetGameController::playersEntityPool().size()); }

    void StartMatch() {
        game::NetGameController* controller = game::NetGameController::instance();
        if (!controller || !controller->WantGamePlayMode()) return;
        matchStarted_ = true;
        Print("all " + std::to_string(kOnlinePlayers) + " players are seated");
        controller->StartGamePlayMode(controller->WantGamePlayMode());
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
    std::vector<engine::Subscription> subs_;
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
