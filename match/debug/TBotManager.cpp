/*
 * Opens a batch of client copies against one server, times their logins and removes them again.
 * Awake starts the clock and listens for logins, Start checks the refusal reasons and builds the
 * copies, OnLogin counts up to the wanted number, and Update ends the run at its time limit.
 * finished_ marks a run that was refused or stopped, after which Update does nothing.
 */
#include "match/debug/TBotManager.h"

#include <algorithm>

#include "wire/connection/TNetworkManager.h"
#include "wire/net/BaseClient.h"
#include "wire/net/TcpClient.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "framework/tools/DevelopmentSettings.h"

namespace game {
namespace {

// The scenes the game's own flow opens; a load test never runs in them.
bool IsGameFlowScene(std::string_view name) {
    // Matches a part anywhere in the name, case included, so a scene called HomeTest counts as the
    // game's own too.
    for (std::string_view part : {"Start", "Home", "Game_", "ConstructTestScene"})
        if (name.find(part) != std::string_view::npos) return true;
    return false;
}
}  // namespace

std::string TBotManager::Refusal() const {
    if (!DevelopmentSettings::development()) return "the load test runs in development builds only";
    if (IsGameFlowScene(engine::SceneManager::GetActiveScene().name))
        return "the load test runs only in a scene of its own";
    if (serverIp.empty() || serverPort <= 0 || serverPort > 65535) return "the load test has no server address";
    if (!clientTemplate) return "the load test has no client template";
    return "";
}

void TBotManager::Awake() {
    startTime = engine::Time::realtimeSinceStartup();
    login_ = TNetworkManager::onLogin().Subscribe([this] { OnLogin(); });
}

void TBotManager::Start() {
    if (const std::string why = Refusal(); !why.empty()) {
        if (const auto& log = DLogWarning()) log->L("Load test not started: " + why);
        finished_ = true;
        return;
    }
    const int count = std::clamp(maxCount, 0, kMaxBots);
    // Written back because OnLogin compares against it: 5000 becomes 1000, and a negative count
    // becomes 0 and makes no copies.
    maxCount = count;
    // The copies are made under an inactive holder so that none of them
    // wakes, and so connects, before it has been pointed at the server.
    holder_ = entity().world().CreateEntity("LoadTestClients");
    holder_->SetActive(false);
    for (int i = 0; i < count; ++i) {
        engine::Entity* bot = engine::Instantiate(*clientTemplate.get(), &holder_->transform());
        if (!bot) break;
        bool pointed = true;
        for (BaseClient* client : bot->GetComponentsInChildren<BaseClient>(true)) {
            if (auto* tcp = dynamic_cast<TcpClient*>(client)) {
                tcp->ip = serverIp;
                tcp->port = serverPort;
            } else {
                pointed = false;
            }
        }
        // A client that is not a TcpClient would keep the template's own target, so its copy goes
        // before the holder wakes. Copies made earlier stay and still run.
        if (!pointed) {
            engine::Object::DestroyImmediate(bot);
            if (const auto& log = DLogError()) log->L("Load test client template has a client it cannot point");
            break;
        }
        bots_.push_back(bot);
    }
    // The copies left all have their address by now, so they can wake together.
    holder_->SetActive(true);
}

void TBotManager::Update() {
    if (finished_) return;
    // The clock runs from Awake in real time; a runSeconds of 900 still ends at 600.
    if (engine::Time::realtimeSinceStartup() - startTime >= std::min(runSeconds, kMaxSeconds)) {
        if (const auto& log = DLog())
            log->L("Load test time is up, closing " + std::to_string(bots_.size()) + " clients");
        StopBots();
    }
}

void TBotManager::OnLogin() {
    ++currentCount;
    if (currentCount < maxCount) return;
    if (const auto& log = DLog())
        log->L("建立" + std::to_string(maxCount) + "链接，总共花了：" +
               std::to_string(engine::Time::realtimeSinceStartup() - startTime) + "s");
}

void TBotManager::StopBots() {
    finished_ = true;
    bots_.clear();
    // The copies hang under the holder and go with it. Clearing the handle lets OnDestroy call
    // this again after Update has.
    if (holder_) engine::Object::Destroy(holder_.get());
    holder_ = nullptr;
}

void TBotManager::OnDestroy() {
    login_.Reset();
    StopBots();
}

void RegisterTBotManagerTypes() {
    engine::ComponentRegistry::Register<TBotManager>("TBotManager")
        .Field("clientTemplate", &TBotManager::clientTemplate)
        .Field("maxCount", &TBotManager::maxCount)
        .Field("serverIp", &TBotManager::serverIp)
        .Field("serverPort", &TBotManager::serverPort)
        .Field("runSeconds", &TBotManager::runSeconds);
}

}  // namespace game
