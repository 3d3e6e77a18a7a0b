#pragma once
// The networked controller of a battle that plays a custom map (the
// editor's test scene, mission scenes). It picks the map text, carries it to
// every client in its initial state and has the battle's map builder build
// it: once on the server (a host's own client uses that build) and on each
// remote client, which refuses a record it cannot read with an alert and
// leaves the battle rather than play part of a map.
//
// It also runs the mission: leaving the entrance bridge slides the bridges
// away; the first exit reached slides an exit bridge and a new entrance
// bridge in beyond it; driving onto that entrance bridge slides the map out
// and builds it again beside the bridge; the second exit reached ends the
// test play back in the editor.
//
// One per world; instance() reads the current world's.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "framework/core/BaseNetworkBehaviour.h"

namespace engine {
class World;
}

namespace game {

class BaseGamePlayMode;
class ConstructGameSceneModule;
class ConstructRoot;

class NetConstructGameController : public BaseNetworkBehaviour {
public:
    static constexpr std::string_view MSG_FINISH_TEST = "完成测试，点击确定返回测试场景";
    // Shown on a client whose map text cannot be read; it leaves the battle.
    static constexpr std::string_view MSG_MAP_REFUSED = "地图数据无法读取，无法进入战斗";
    static constexpr std::string_view EDITOR_SCENE = "ConstructScene";
    static constexpr float NEW_ENTRANCE_DISTANCE = 21;  // 7 cells beyond the exit, along the exit bridge

    static NetConstructGameController* instance();
    static NetConstructGameController* instance(const engine::World& world);

    // The built-in default map: level 0 of 15 x 10 ground, a wall, a bush
    // row and a block row across, pickups at two corners; no entrance or exit.
    static const std::string& defaultJson();

    std::string mapJson;  // the record this battle plays
    std::string defaultChaosFightMap;
    std::string defaultTeamFightMap;
    std::string defaultOccupiedMap;
    int loadCount = 0;  // runs of the map completed

    // The text to play: in the editor's test scene the map saved for the
    // editor's mode when there is one, else the default map.
    std::string GetMapJson();
    // The first call gives mapJson and counts a run; later ones give nothing.
    bool HasNextMap(std::string& json);
    // The text of the resource "ConstructMap/<fileName>"; empty when missing.
    static std::string LoadTxtFile(std::string_view fileName);
    ConstructGameSceneModule* module() const;
    ConstructRoot* root() const;
    // The scene's game mode (the first one in the scene).
    BaseGamePlayMode* SceneMode() const;

    // The mission's steps
    void EntranceBridge_OnTankExit();
    void Construct_EntranceBridge_OnTankEnter();
    void Construct_Exit_onTankEnterExit();
    void BridgesAnimateIn();
    void BridgesAnimateOut();
    void RootAnimateOut();
    void AfterRootAnimationOut();
    engine::Routine DelayBuildScene();

    // Where a player finishing the mission drives next with no enemy left:
    // the exit while it is closed, else the new entrance bridge once both
    // bridges stand in place; none when the world plays no mission map.
    struct Goal {
        engine::Vector3 position;
        bool exit = false;  // the exit rather than the bridge
    };
    static std::optional<Goal> MissionGoal(engine::World& world);

    // events of the world, for whoever shows the mission (a headless run's lines)
    static engine::Event<const std::string&>& onMissionStep(engine::World& world);

    // synchronised state: the initial state carries mapJson
    bool OnSerialize(netcode::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(netcode::NetworkReader& reader, bool initialState) override;

    void Awake() override;
    void OnDestroy() override;
    void OnStartServer() override;
    void OnStartClient() override;

private:
    void Step(const std::string& what);
    engine::Routine LeaveBattle();
    engine::Subscription leftSub_, enterSub_, exitSub_;
};

}  // namespace game
