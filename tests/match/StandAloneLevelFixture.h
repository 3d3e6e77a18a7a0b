#pragma once
// One stand-alone level on the shipped resources, in a world of its own,
// driven on the manual clock: the battle network manager's server role plays
// the scene, and what the level flow reports is recorded.
#include <string>
#include <vector>

#include "combat/life/BaseLifeObject.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "combat/loading/SourcesLoader.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "match/game/GameOverDetector.h"
#include "match/game/NetGameController.h"
#include "match/network/TankNetWorkManager.h"
#include "support/TempDir.h"

namespace game {

class StandAloneLevel {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    StandAloneLevel() {
        // A won level is kept in the preferences until it is acknowledged:
        // in a folder of the test's own, never the user's.
        engine::Application::SetPersistentDataPath(data.path().string());
        engine::PlayerPrefs::Reload();
        engine::WorldScope scope(world);
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        SourcesLoader::LoadOnServer();
        manager = engine::Entity::Create("TankNetworkManager")->AddComponent<TankNetWorkManager>();
        subs.push_back(NetGameController::onStandAloneStateChanged().Subscribe(
            [this](StandAloneState s) { states.push_back(s); }));
        subs.push_back(BaseLifeObject::onLifeObjectDead(world).Subscribe(
            [this](BaseLifeObject& obj) { deaths.push_back(obj.entity().name()); }));
    }
    ~StandAloneLevel() {
        engine::WorldScope scope(world);
        subs.clear();
        manager->StopServer();
        engine::Application::SetPersistentDataPath("");
        engine::PlayerPrefs::Reload();
    }
    StandAloneLevel(const StandAloneLevel&) = delete;
    StandAloneLevel& operator=(const StandAloneLevel&) = delete;

    // Starts the level and runs until its scene is loaded (at most 200 frames).
    bool Start(const std::string& scene) {
        engine::WorldScope scope(world);
        manager->ApiStartClient_Standalone(scene);
        for (int i = 0; i < 200; ++i) {
            if (engine::SceneManager::GetActiveScene().name == scene && !manager->isLoadingScene()) return true;
            world.AdvanceFrames(1, kFrame);
        }
        return false;
    }
    // Runs frames until the level ends or `seconds` of frames have passed.
    bool PlayToEnd(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame);
        for (int i = 0; i < frames; ++i) {
            if (Ended()) return true;
            world.AdvanceFrames(1, kFrame);
        }
        return Ended();
    }
    void Seconds(double s) { world.AdvanceSeconds(s, kFrame); }
    bool Ended() {
        const StandAloneState s = State();
        return s == StandAloneState::GameOverVictory || s == StandAloneState::GameOverDefeated;
    }
    StandAloneState State() {
        engine::WorldScope scope(world);
        NetGameController* c = NetGameController::instance();
        return c ? c->StandAloneGameState() : StandAloneState::Playing;
    }
    NetGameController& Controller() {
        engine::WorldScope scope(world);
        return *NetGameController::instance();
    }
    // The first life object of that name in the world.
    BaseLifeObject* Find(const std::string& name) {
        engine::WorldScope scope(world);
        for (const auto& lo : BaseLifeObject::LifeObjectsPool())
            if (lo && lo->entity().name() == name) return lo.get();
        return nullptr;
    }
    void Kill(const std::string& name) {
        engine::WorldScope scope(world);
        if (BaseLifeObject* lo = Find(name)) lo->ImplementFatalDamage();
    }
    // The tutorial level running with its one enemy destroyed and its end
    // swallowed, so the player's tank stays on the ground for what a test
    // places around it; false when the level did not start or has no enemy.
    bool StartWithoutEnemy() {
        if (!Start("Game_SA_E1_0")) return false;
        Seconds(0.1);
        engine::WorldScope scope(world);
        GameOverDetector::Instance()->SetWinFailedCallBack([](bool) {});
        BaseLifeObject* enemy = Find("Enemy1");
        if (!enemy) return false;
        enemy->ImplementFatalDamage();
        return true;
    }

    testsupport::TempDir data;
    engine::World world;
    TankNetWorkManager* manager = nullptr;
    std::vector<StandAloneState> states;
    std::vector<std::string> deaths;
    std::vector<engine::Subscription> subs;
};

}  // namespace game
