/*
 * Starts one level on the world's battle manager and turns its events into time-stamped text
 * lines. Start checks the level, seeds the random generator, subscribes to the state, revive and
 * death events and only then launches the level; after that the caller's Tick moves everything.
 * The handlers write through Line, which feeds both the full log and the lines not yet taken. With
 * a scripted player, the tank gets an AI controller when the battle begins and after each revive.
 * Methods that read world-bound state first make the run's world current.
 */
#include "match/game/StandAloneLevelRun.h"

#include <cstdio>
#include <limits>

#include "combat/bodies/NetTankBody.h"
#include "combat/construct/ConstructPath.h"
#include "combat/life/BaseCampObject.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/loading/SourcesLoader.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/TankBaseSceneController.h"
#include "data/store/PlayerData.h"
#include "match/ai/BTTankController.h"
#include "match/construct/NetConstructGameController.h"
#include "match/game/GameOverDetector.h"
#include "match/game/OfflinePlayer.h"
#include "match/game/StandAloneFlowHooks.h"
#include "match/map/CubeBonus.h"
#include "match/map/TankGroupRoot.h"
#include "match/network/TankNetWorkCreator.h"
#include "match/network/TankNetWorkManager.h"

namespace game {
namespace {

// One decimal is kept: 12.34 gives "12.3 s".
std::string Seconds(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", t);
    return text;
}

// Only exactly 1 takes the singular, so 0 gives "0 revives".
std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// The level of the same stage with another index: Game_SA_E1_1 -> Game_SA_E1_2.
std::string SiblingLevel(const std::string& level, int index) {
    // In Game_SA_E1_1 the last underscore is at 10, so the first 11 characters stay and the new
    // index follows. A name without an underscore comes back unchanged.
    const size_t cut = level.find_last_of('_');
    return cut == std::string::npos ? level : level.substr(0, cut + 1) + std::to_string(index);
}

}  // namespace

// The world is held by reference and must outlive the run.
StandAloneLevelRun::StandAloneLevelRun(engine::World& world, Options options)
    : world_(world), options_(std::move(options)) {
    // Nobody presses the views' buttons in a scripted run: the level takes
    // the headless defaults (one free revive) for as long as it runs.
    if (options_.scriptedPlayer) viewsOff_.emplace();
}

// The handlers capture this, so they must go before the object does. Clearing them here also does
// it while the world is current; the members' own destruction comes after the scope has ended.
StandAloneLevelRun::~StandAloneLevelRun() {
    engine::WorldScope scope(world_);
    subs_.clear();
}

bool StandAloneLevelRun::Start() {
    engine::WorldScope scope(world_);
    // A level name that fails this check or the next returns before the seed, the templates or the
    // manager are touched.
    if (engine::SceneManager::GetBuildIndexByName(options_.level) < 0) {
        error_ = "no level '" + options_.level + "' in the build list";
        return false;
    }
    // The construct test scene is refused by name, whatever type it reports.
    if ((TankBaseSceneController::GetSceneType(options_.level) != TankSceneType::GameStandAlone &&
         TankBaseSceneController::GetSceneType(options_.level) != TankSceneType::Training) ||
        options_.level == ConstructPath::TEST_SCENE) {
        error_ = "'" + options_.level + "' is not a stand-alone level";
        return false;
    }
    training_ = TankBaseSceneController::GetSceneType(options_.level) == TankSceneType::Training;
    // Seeded ahead of template loading and level start, so the random draws made in them follow
    // the seed too.
    engine::Random::InitState(options_.seed);
    // A world that booted through the start scene has its templates; a bare
    // one (a benchmark, a test) loads them now.
    if (!SourcesLoader::AllShellsLoaded() && SourcesLoader::dicShells().empty()) SourcesLoader::LoadOnServer();
    // An existing manager is reused. Creation returns nothing used here, so the shared manager is
    // read again to learn whether it worked.
    manager_ = TankNetWorkManager::SharedManager();
    if (!manager_) {
        TankNetWorkCreator::CreateManager();
        manager_ = TankNetWorkManager::SharedManager();
    }
    if (!manager_) {
        error_ = "no battle network manager could be made";
        return false;
    }

    subs_.push_back(NetGameController::onGameStateChanged().Subscribe([this](GameState s) {
        if (s != GameState::InGame || inGame_) return;
        inGame_ = true;
        battleStart_ = world_.time().time;
        if (training_)
            Line(
                "the training begins: its targets come back after each kill, so it has no victory; it ends when "
                "the player's tank is destroyed with no revive left");
        else
            Line("the battle begins: " + Plural(GameOverDetector::enemyTanksCount(), "enemy tank", "enemy tanks") +
                 " to destroy");
        DriveThePlayer();
    }));
    subs_.push_back(NetGameController::onStandAloneStateChanged().Subscribe([this](StandAloneState s) { OnState(s); }));
    // The controller is asked for again because the revived tank may lack one; a tank that still
    // has it is left alone.
    subs_.push_back(NetGameController::onStandAloneRevived().Subscribe([this](NetTankBody& tank) {
        const engine::Vector3 p = tank.transform().position();
        char where[64];
        std::snprintf(where, sizeof where, "(%.1f, %.1f)", p.x, p.z);
        Line("the player's tank revives at " + std::string(where));
        DriveThePlayer();
    }));
    subs_.push_back(BaseLifeObject::onLifeObjectDead(world_).Subscribe([this](BaseLifeObject& obj) { OnDeath(obj); }));

    // Nobody joins a headless level: any free port serves.
    manager_->standalonePort = 0;
    manager_->ApiStartClient_Standalone(options_.level);
    // Success is read from the server role right after the call, so the server must be active by
    // the time the call returns.
    if (!manager_->isServerActive()) {
        error_ = "the stand-alone server did not start";
        return false;
    }
    started_ = true;
    Line("level " + options_.level + " starts (seed " + std::to_string(options_.seed) + ")");
    return true;
}

void StandAloneLevelRun::Tick(double dt) { world_.Tick(dt); }

// Before a controller exists the level counts as Playing, so a loop waiting on Ended keeps going.
StandAloneState StandAloneLevelRun::State() const {
    engine::WorldScope scope(world_);
    const NetGameController* controller = NetGameController::instance();
    return controller ? controller->StandAloneGameState() : StandAloneState::Playing;
}

// A pending revive is not an end: the battle can still go on from it.
bool StandAloneLevelRun::Ended() const {
    const StandAloneState s = State();
    return s == StandAloneState::GameOverVictory || s == StandAloneState::GameOverDefeated;
}

bool StandAloneLevelRun::Won() const { return State() == StandAloneState::GameOverVictory; }

// The countdown is left out: a battle begun at world time 5.0 reads 12.3 at world time 17.3.
double StandAloneLevelRun::GameTime() const { return inGame_ ? world_.time().time - battleStart_ : 0.0; }

int StandAloneLevelRun::EnemiesLeft() const { return EnemiesLeftBut(nullptr); }

// Counts the pool's live handles, leaving out one object. A death can be announced while the dying
// tank is still in the pool, and it must not count as left: a pool of one empty handle, the dying
// tank and one other gives 1. A null argument leaves nobody out, and without a detector the count
// is 0.
int StandAloneLevelRun::EnemiesLeftBut(const BaseLifeObject* dying) const {
    engine::WorldScope scope(world_);
    const GameOverDetector* detector = GameOverDetector::Instance();
    if (!detector) return 0;
    int left = 0;
    for (const auto& enemy : detector->enemyTanksPool) left += enemy && enemy.get() != dying ? 1 : 0;
    return left;
}

std::vector<std::string> StandAloneLevelRun::TakeLines() {
    // The swap empties the pending list in the same step, so a line is handed out once; the full
    // log keeps its own copy.
    std::vector<std::string> lines;
    lines.swap(pending_);
    return lines;
}

void StandAloneLevelRun::Line(std::string text) {
    std::string line = "[" + Seconds(GameTime()) + "] " + text;
    all_.push_back(line);
    pending_.push_back(std::move(line));
}

std::string StandAloneLevelRun::NameOf(const BaseLifeObject* obj) const {
    if (!obj) return "nobody";
    // Tested before the entity's name is read, so the player's tank is called the same in every
    // line.
    if (obj == BaseCampObject::localCampObject(world_)) return "the player's tank";
    std::string name = obj->entity().name();
    if (const auto* tank = dynamic_cast<const NetTankBody*>(obj))
        name += " (" + std::string(TankTypeName(tank->tankType())) + ")";
    return name;
}

std::string StandAloneLevelRun::CauseOf(const BaseLifeObject& obj) const {
    // The source of the fatal hit, set before the death is announced.
    const engine::Handle<engine::Entity>& source = obj.cacheDamageSource;
    // A recorded source wins over the fall and water checks below, so a tank shot and then fallen
    // is credited to the shooter. The victim itself is compared first, or its own blast would read
    // as a kill by another. A source without a life object is named as a blast.
    if (engine::Entity* e = source.get()) {
        const auto* shooter = e->GetComponent<BaseLifeObject>();
        if (shooter == &obj) return "is destroyed by its own blast";
        if (shooter) return "is destroyed by " + NameOf(shooter);
        return "is destroyed in a blast of " + e->name();
    }
    if (const auto* tank = dynamic_cast<const NetTankBody*>(&obj); tank && tank->checkDropTriggerExploed)
        return "falls out of the map";
    if (obj.inWater) return "sinks in the water";
    // A shell hands on its shooter only while the shooter stands: a shell of
    // a tank destroyed while it flew kills for no one.
    return "is destroyed";
}

// The cause is worked out once and kept for the player, since the defeat line comes later, from
// the state event. Deaths of other objects raise the kill count whatever caused them, falls and
// water included.
void StandAloneLevelRun::OnDeath(BaseLifeObject& obj) {
    const std::string cause = CauseOf(obj);
    if (&obj == BaseCampObject::localCampObject(world_)) {
        ++playerDeaths_;
        playerDeathCause_ = cause;
        Line("the player's tank " + cause);
    } else if (training_) {
        ++kills_;
        Line(NameOf(&obj) + " " + cause + "; " + Plural(kills_, "target", "targets") + " destroyed so far");
    } else {
        ++kills_;
        // The victim is passed along so that the number excludes it even if the pool still holds
        // it.
        Line(NameOf(&obj) + " " + cause + "; " + Plural(EnemiesLeftBut(&obj), "enemy tank", "enemy tanks") + " left");
    }
}

// Works out a victory's gains without saving anything: the result is applied to a copy of the
// stage's record, one character per level, and the two texts are compared.
std::string StandAloneLevelRun::Earned(bool gotCube) const {
    const TankType stage = TankBaseSceneController::GetStandAloneSceneTankType();
    const int index = TankBaseSceneController::GetCurrentStandAloneSceneIndex();
    // Read before the result is recorded: the state is announced first.
    const std::string before = PlayerData::Singleton().GetTankLevels(stage);
    // An empty record fails here even for index 0, so the character reads below stay in range.
    if (index < 0 || static_cast<size_t>(index) >= before.size()) return "nothing recorded (no player document)";
    const char was = before[static_cast<size_t>(index)];
    const char now = static_cast<char>(gotCube ? LevelState::PassedAndGotCube : LevelState::PassedButNotGotCube);
    std::vector<std::string> parts;
    // State characters are compared by rank. A first pass is reported with or without the cube; a
    // replay counts only if it raises the state, so winning without the cube after having it adds
    // nothing.
    if (was < static_cast<char>(LevelState::PassedButNotGotCube))
        parts.emplace_back(gotCube ? "the level passed with its bonus cube" : "the level passed");
    else if (now > was) parts.emplace_back("the level's bonus cube");
    const std::string after = OfflinePlayer::ApplyResult(before, index, now);
    const size_t next = static_cast<size_t>(index) + 1;
    // Reported only when this win turns the next level from locked to something else, so replays
    // do not announce it again.
    if (next < after.size() && before[next] == static_cast<char>(LevelState::Locked) &&
        after[next] != static_cast<char>(LevelState::Locked))
        parts.push_back(SiblingLevel(options_.level, index + 1) + " opened");
    else if (next == after.size() && was < static_cast<char>(LevelState::PassedButNotGotCube)) {
        // The last level of a stage opens the next stage, when it is still shut.
        const std::string nextStage =
            PlayerData::Singleton().GetTankLevels(static_cast<TankType>(static_cast<int>(stage) + 1));
        // An empty text means there is no record for a next stage, and nothing is claimed.
        if (!nextStage.empty() && nextStage[0] == static_cast<char>(LevelState::Locked))
            parts.emplace_back("the next stage opened");
    }
    if (parts.empty())
        return was == static_cast<char>(LevelState::PassedAndGotCube) ? "nothing new (passed before, cube and all)"
                                                                      : "nothing new (passed before)";
    std::string text;
    // Two gains join as "the level passed, Game_SA_E1_2 opened".
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i];
    return text;
}

// Writes the line for a state change; it only reports and does not decide the revive or the
// result.
void StandAloneLevelRun::OnState(StandAloneState state) {
    engine::WorldScope scope(world_);
    const int enemies = GameOverDetector::enemyTanksCount();
    const NetGameController* controller = NetGameController::instance();
    switch (state) {
        case StandAloneState::DelayingTryRevive:
            // A registered revive view means someone will choose. With the views off the free
            // revives decide, and their count is read before one is spent: 1 gives "0 revives left
            // after it".
            if (StandAloneFlowHooks::Registered().showReviveView) Line("a revive is offered");
            else if (controller && controller->defaultFreeRevives > 0)
                Line("the free revive brings the tank back (" +
                     Plural(controller->defaultFreeRevives - 1, "revive", "revives") + " left after it)");
            else Line("no revive is left");
            break;
        case StandAloneState::GameOverVictory: {
            const bool cube = CubeBonus::gotCubeBonus();
            Line("victory: " + Plural(enemies, "enemy tank", "enemy tanks") + " destroyed, score " +
                 std::to_string(GameOverDetector::Score()) + ", bonus cube " + (cube ? "taken" : "not taken") +
                 "; earned: " + Earned(cube));
            break;
        }
        case StandAloneState::GameOverDefeated: {
            // A defeat without any death of the player's tank can only be told as giving up, so
            // the death count decides the wording.
            const std::string why = playerDeaths_ > 0
                                        ? "the player's tank " + playerDeathCause_ + " with no revive left"
                                        : "the level was given up";
            if (training_)
                Line("the training ends: " + why + "; " + Plural(kills_, "target", "targets") + " destroyed");
            else
                Line("defeat: " + why + "; " + std::to_string(enemies - EnemiesLeft()) + " of " +
                     Plural(enemies, "enemy tank", "enemy tanks") + " destroyed");
            break;
        }
        case StandAloneState::Playing: break;
    }
}

void StandAloneLevelRun::DriveThePlayer() {
    // Without the scripted player the tank is left to its other inputs.
    if (!options_.scriptedPlayer) return;
    engine::WorldScope scope(world_);
    if (BaseCampObject* player = BaseCampObject::localCampObject(world_)) DrivePlayer(*player, playerTree_);
}

void StandAloneLevelRun::DrivePlayer(BaseCampObject& player, const std::string& treePath) {
    // Makes repeated calls harmless: a second controller on the same tank would compete with the
    // first.
    if (player.GetComponent<BTTankController>()) return;
    // The player's tree keeps its post on the nearest living enemy, or on
    // the nearest group still asleep when none is awake, so it goes looking.
    auto* input = player.entity().AddComponent<BTTankController>();
    input->treePath = treePath;
    engine::World* world = &player.entity().world();
    const engine::Handle<BaseCampObject> self(&player);
    // The tree calls this to learn where to look. It outlives this function, so it holds the tank
    // by a handle and gives no position once the tank is gone. It is mutable because
    // headingForExit must last from one call to the next.
    input->lookFor = [world, self, headingForExit = false]() mutable -> std::optional<engine::Vector3> {
        if (!self) return std::nullopt;
        engine::WorldScope scope(*world);
        std::optional<engine::Vector3> best;
        float bestDistance = std::numeric_limits<float>::infinity();
        // Keeps the nearest point so far. The infinite start lets the first candidate in, then
        // distances 12 and 8 leave the one at 8; on a tie the earlier one stays.
        const auto consider = [&](const engine::Vector3& p) {
            const float d = (p - self->transform().position()).magnitude();
            if (d < bestDistance) {
                bestDistance = d;
                best = p;
            }
        };
        if (auto* body = self->GetComponent<BaseTankBody>())
            for (const engine::Handle<BaseTankBody>& enemy : body->GetEnemyTanks(true, false))
                if (enemy && enemy->CurrentHealth() > 0) consider(enemy->transform().position());
        // A living enemy wins even if a sleeping group is nearer. Clearing the flag lets the exit
        // be announced again once the enemies are gone.
        if (best) {
            headingForExit = false;
            return best;
        }
        for (const TankGroupRoot* group : engine::Entity::FindObjectsOfType<TankGroupRoot>(true))
            if (!group->activated) consider(group->transform().position());
        if (best) return best;
        // On a mission map with no enemy left: the exit, then the bridge beyond it.
        const auto goal = NetConstructGameController::MissionGoal(*world);
        const bool exit = goal && goal->exit;
        // The search is repeated, so the step is announced only when the goal changes to the exit,
        // not on each call.
        if (exit && !headingForExit)
            NetConstructGameController::onMissionStep(*world).Invoke("the player's tank heads for the exit");
        // A goal past the exit clears the flag. With no goal at all the result stays empty.
        headingForExit = exit;
        if (goal) best = goal->position;
        return best;
    };
}

}  // namespace game
