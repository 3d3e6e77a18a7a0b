/*
 * Runs a custom-map battle from choosing the map text to the final alert. Awake picks mapJson and
 * subscribes to the bridge and exit events, so it has to come before the network start. The server
 * builds the scene from that text and sends it in the initial state; a client without a running
 * server in its world builds from what it received. After that the events drive the mission:
 * bridges slide out, an exit brings them back or ends the test, and crossing them slides the map
 * out and rebuilds it from mapJson.
 */
#include "match/construct/NetConstructGameController.h"

#include "combat/construct/BaseConstructBridge.h"
#include "combat/construct/ConstructGameSceneModule.h"
#include "combat/construct/ConstructMapData.h"
#include "combat/construct/ConstructPath.h"
#include "combat/construct/ConstructRoot.h"
#include "combat/construct/Construct_Exit.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/TPosition.h"
#include "match/ai/AIGoalHooks.h"
#include "match/construct/ConstructTestMode.h"
#include "match/game/NetGameController.h"
#include "match/network/TankNetWorkManager.h"
#include "netcode/codec/NetworkWriter.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
namespace {

using ControllerOfWorld = engine::WorldLocal<engine::Handle<NetConstructGameController>>;

// The service can exist without running, so both its presence and its active state count.
bool ServerRunning(const engine::World& world) {
    const auto* server = world.FindService<netcode::NetworkServer>();
    return server && server->active();
}

void LogError(const std::string& text) {
    if (const auto& log = DLoger::Error()) log->L(text);
}

// The seconds a bridge's slide takes.
float SlideSeconds(const BaseConstructBridge* bridge) {
    // A missing bridge, or one without a slide component, counts with the root's default duration.
    return bridge && bridge->tPos ? bridge->tPos->duration : ConstructRoot::ANI_DURATION;
}

}  // namespace

// Works through the current world and gives null when there is none; code that runs outside a
// world scope should use the overload that takes one.
NetConstructGameController* NetConstructGameController::instance() {
    const engine::World* world = engine::World::CurrentOrNull();
    return world ? instance(*world) : nullptr;
}

NetConstructGameController* NetConstructGameController::instance(const engine::World& world) {
    const auto* controller = ControllerOfWorld::Find(world);
    return controller ? controller->get() : nullptr;
}

const std::string& NetConstructGameController::defaultJson() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::string json =
        R"({"boundXY":{"x":15,"z":10},"entrancePos":{"x":0,"y":0,"z":0},)"
        R"("data":{"21":"0-;95","41":";9CABBAC9D8E7F6;105114123","59":";9DACBBCAD9E8F7;106115124",)"
        R"("31":";9EADBCCBDAE9F8;107116125","3":";B4","4":";A5","5":";96","6":";;12B","7":";;11C",)"
        R"("8":";;10D"},"data_config":{}})";
    return json;
}

engine::Event<const std::string&>& NetConstructGameController::onMissionStep(engine::World& world) {
    return engine::WorldLocal<engine::Event<const std::string&>, struct MissionStepTag>::In(world);
}

void NetConstructGameController::Step(const std::string& what) { onMissionStep(entity().world()).Invoke(what); }

// ---------------------------------------------------------------- the map text

std::string NetConstructGameController::LoadTxtFile(std::string_view fileName) {
    const std::string path = std::string(ConstructPath::ROOT) + std::string(fileName);
    if (const auto& log = DLoger::S()) log->L(path);
    const auto* text = engine::Resources::Load<engine::TextAsset>(path);
    // A missing asset gives empty text rather than an error, so callers have to expect an empty
    // map.
    return text ? text->text() : std::string();
}

BaseGamePlayMode* NetConstructGameController::SceneMode() const {
    // The first mode found in the order of the root entities wins, and a scene without one gives
    // null.
    for (engine::Entity* r : entity().world().RootEntities())
        if (auto* mode = r->GetComponentInChildren<BaseGamePlayMode>(true)) return mode;
    return nullptr;
}

std::string NetConstructGameController::GetMapJson() {
    // The battle server's own build plays the default map of its mode; this
    // client plays the editor's map in its test scene, else the default one.
    if (dynamic_cast<ConstructTestMode*>(SceneMode())) {
        // The key depends on the editor's map mode, so each mode's save is looked up under what
        // SaveKeyByMode gives for it. A missing or empty save falls through to the default map.
        const std::string key = ConstructPath::SaveKeyByMode(ConstructPath::EditorGameMode(entity().world()));
        if (LocalDBCtrl::HasKey(key)) {
            std::string saved = LocalDBCtrl::GetString(key);
            if (!saved.empty()) return saved;
        }
    }
    return defaultJson();
}

bool NetConstructGameController::HasNextMap(std::string& json) {
    // Hands out the map once. With loadCount at 0 the call fills json, raises the count to 1 and
    // answers true; the next call empties json and answers false. The exit handler thus reopens
    // the bridges at the first exit and ends the test at the second.
    if (loadCount > 0) {
        json.clear();
        return false;
    }
    ++loadCount;
    json = mapJson;
    return true;
}

ConstructGameSceneModule* NetConstructGameController::module() const {
    return ConstructGameSceneModule::Instance(entity().world());
}

ConstructRoot* NetConstructGameController::root() const {
    ConstructGameSceneModule* m = module();
    return m ? m->targetRoot.get() : nullptr;
}

// ---------------------------------------------------------------- lifetime

void NetConstructGameController::Awake() {
    engine::World& world = entity().world();
    // From here on instance() finds this controller for the world; a later Awake in the same world
    // would take the slot over.
    ControllerOfWorld::In(world) = this;
    defaultChaosFightMap = LoadTxtFile(ConstructPath::DEFAULT_CHAOS_FIGHT);
    defaultTeamFightMap = LoadTxtFile(ConstructPath::DEFAULT_TEAM_FIGHT);
    defaultOccupiedMap = LoadTxtFile(ConstructPath::DEFAULT_OCCUPIED);
    // Settled before the server start, which builds from it. On a remote client OnDeserialize
    // replaces it with the server's text.
    mapJson = GetMapJson();
    leftSub_ = Construct_EntranceBridge::OnTankLeft(world).Subscribe([this] { EntranceBridge_OnTankExit(); });
    enterSub_ =
        Construct_EntranceBridge::OnTankEnter(world).Subscribe([this] { Construct_EntranceBridge_OnTankEnter(); });
    exitSub_ = Construct_Exit::onTankEnterExit(world).Subscribe([this] { Construct_Exit_onTankEnterExit(); });
    // The AI's random patrol and free-for-all starts take points of the map.
    AIGoalHooks::Current().customMapRandomPosition = [&world]() -> std::optional<engine::Vector3> {
        ConstructGameSceneModule* m = ConstructGameSceneModule::Instance(world);
        if (!m || !m->targetRoot || !m->targetRoot->Ready) return std::nullopt;
        return m->GetRandomPosition();
    };
}

void NetConstructGameController::OnDestroy() {
    // The handlers hold a bare this, so the subscriptions end before the object goes.
    leftSub_.Reset();
    enterSub_.Reset();
    exitSub_.Reset();
    engine::World& world = entity().world();
    auto& controller = ControllerOfWorld::In(world);
    // If another controller has taken the slot meanwhile, its entry and the position hook are left
    // alone.
    if (controller.get() == this) {
        controller = nullptr;
        AIGoalHooks::Current().customMapRandomPosition = nullptr;
    }
}

void NetConstructGameController::OnStartServer() {
    ConstructGameSceneModule* m = module();
    if (!m) {
        LogError("construct map: the scene has no construct map builder");
        return;
    }
    const ConstructMapReadResult read = ConstructMapData::Read(mapJson);
    // The text is read once here just to learn its mode, as the slide has to be decided before
    // building. A battle map appears in place; any other mode slides in, and so does a text that
    // cannot be read, which is left for BuildScene to judge.
    const bool animatIn = !(read.record && read.record->mode == ConstructGameMode::PVP);
    if (m->BuildScene(mapJson, animatIn)) Step(animatIn ? "the map slides in" : "the map is built");
}

void NetConstructGameController::OnStartClient() {
    // A host's own client plays the server's build: a second build would
    // take out the networked parts the server spawned (the map's tanks).
    if (ServerRunning(entity().world())) return;
    if (const auto& log = DLog()) log->L("客户端完成构建场景");
    ConstructGameSceneModule* m = module();
    // A client decides by the mode component in its scene, not by the record: the map slides in
    // for ConstructPVEMode and otherwise appears in place.
    const bool animatIn = dynamic_cast<ConstructPVEMode*>(SceneMode()) != nullptr;
    if (m && m->BuildScene(mapJson, animatIn)) {
        Step(animatIn ? "the map slides in" : "the map is built");
        return;
    }
    LogError("construct map: the map the server sent cannot be played; leaving the battle");
    AlertView::ShowAlertView(std::string(MSG_MAP_REFUSED));
    // Reached when there is no module or the build failed. The alert is shown first, and the
    // client stops a frame later.
    StartCoroutine(LeaveBattle());
}

engine::Routine NetConstructGameController::LeaveBattle() {
    // Not from inside the client's own start.
    co_await engine::NextFrame{};
    if (TankNetWorkManager* manager = TankNetWorkManager::SharedManager()) manager->StopClient();
}

// ---------------------------------------------------------------- networked state

bool NetConstructGameController::OnSerialize(netcode::NetworkWriter& writer, bool initialState) {
    const bool wrote = BaseNetworkBehaviour::OnSerialize(writer, initialState);
    // The map text travels in the initial state alone; later updates carry just the base state.
    if (!initialState) return wrote;
    if (mapJson.size() > netcode::NetworkWriter::kMaxStringBytes) {
        // Too long for the wire: the clients get an empty record and refuse it.
        LogError("construct map: the map text is too long to send (" + std::to_string(mapJson.size()) + " bytes)");
        // An empty string is still written, because the reader takes one string from every initial
        // state and would otherwise read past its data.
        writer.WriteString("");
    } else {
        writer.WriteString(mapJson);
    }
    // True even if the base wrote nothing, since the map text has been written.
    return true;
}

void NetConstructGameController::OnDeserialize(netcode::NetworkReader& reader, bool initialState) {
    // The base part is read first, in the order in which OnSerialize writes it.
    BaseNetworkBehaviour::OnDeserialize(reader, initialState);
    if (initialState) mapJson = reader.ReadString();
}

// ---------------------------------------------------------------- the mission

void NetConstructGameController::EntranceBridge_OnTankExit() { BridgesAnimateOut(); }

void NetConstructGameController::BridgesAnimateOut() {
    ConstructRoot* r = root();
    if (!r) return;
    // Each bridge is handled on its own, so if one is missing the other still slides out.
    if (Construct_EntranceBridge* entrance = r->entranceBridge.get()) entrance->AnimateOut();
    if (Construct_ExitBridge* exit = r->exitBridge.get()) exit->AnimateOut();
}

void NetConstructGameController::Construct_Exit_onTankEnterExit() {
    std::string json;
    // The answer alone decides between another round and the end; the rebuild after the crossing
    // takes its text from mapJson.
    if (HasNextMap(json)) {
        Step("the exit opens: the bridges slide in");
        BridgesAnimateIn();
        return;
    }
    Step("the exit opens: the test is complete");
    const engine::Handle<NetConstructGameController> self(this);
    AlertView::ShowAlertView(std::string(MSG_FINISH_TEST),
                             {this,
                              [self](bool) {
                                  if (NetGameController* game = NetGameController::instance())
                                      game->QuitStandAlone(std::string(EDITOR_SCENE));
                              }},
                             engine::TextAnchor::MiddleCenter);
}

void NetConstructGameController::BridgesAnimateIn() {
    ConstructRoot* r = root();
    // The exit's place and direction fix where both bridges go, so without a current exit nothing
    // moves.
    Construct_Exit* exit = Construct_Exit::current(entity().world()).get();
    if (!r || !exit) return;
    const engine::Quaternion rotation = exit->ExitBridgeShouldRotation();
    const engine::Vector3 at = exit->transform().position();
    Construct_ExitBridge* exitBridge = r->ExitBrige();
    Construct_EntranceBridge* entrance = r->EntranceBrige();
    if (!exitBridge || !entrance) return;
    exitBridge->transform().SetRotation(rotation);
    exitBridge->AnimateIn(at);
    entrance->transform().SetRotation(rotation);
    // right() is read after the exit bridge has been turned, so the entrance lies along the new
    // direction. With the exit at (10, 0, 0) and right at (1, 0, 0), it lands at x = 10 +
    // NEW_ENTRANCE_DISTANCE.
    entrance->AnimateIn(at + exitBridge->transform().right() * NEW_ENTRANCE_DISTANCE);
    // The bridges join the navigation mesh once they stand in place.
    const float slide = std::max(SlideSeconds(exitBridge), SlideSeconds(entrance));
    DelayRealTimeAction(slide, [this] {
        if (ConstructGameSceneModule* m = module()) m->NeedUpdateNavMesh();
    });
}

void NetConstructGameController::Construct_EntranceBridge_OnTankEnter() {
    ConstructRoot* r = root();
    // Without an exit bridge there is no crossing to finish, so entering the entrance bridge
    // leaves the map standing.
    if (!r || !r->HasExitBridge()) return;
    RootAnimateOut();
}

void NetConstructGameController::RootAnimateOut() {
    ConstructRoot* r = root();
    if (!r) return;
    Step("the map slides out");
    const engine::Handle<NetConstructGameController> self(this);
    // The slide ends some time later, when this controller may be gone; the handle is then empty
    // and no rebuild starts.
    r->AnimateOut([self] {
        if (self) self->AfterRootAnimationOut();
    });
}

void NetConstructGameController::AfterRootAnimationOut() { StartCoroutine(DelayBuildScene()); }

engine::Routine NetConstructGameController::DelayBuildScene() {
    // The wait moves the rebuild out of the root's own slide callback, so the root is not rebuilt
    // while it is still running that callback.
    co_await engine::NextFrame{};
    // The module is looked up after the wait. The build uses the same mapJson again and slides in,
    // whatever the mode.
    if (ConstructGameSceneModule* m = module())
        if (m->BuildScene(mapJson, true)) Step("the map slides in again");
}

// ---------------------------------------------------------------- the headless player

std::optional<NetConstructGameController::Goal> NetConstructGameController::MissionGoal(engine::World& world) {
    const NetConstructGameController* controller = instance(world);
    const ConstructGameSceneModule* m = ConstructGameSceneModule::Instance(world);
    const ConstructRoot* r = m ? m->targetRoot.get() : nullptr;
    if (!controller || !r) return std::nullopt;
    // An enabled exit comes before the bridges as a goal, and its point is raised by kStandHeight.
    // A disabled exit falls through to the bridge check.
    if (const ConstructObject* co = r->FirstObjectOf(ConstructConstants::EXIT_ID); co && co->enabled())
        return Goal{co->transform().position() + engine::Vector3{0, Construct_Exit::kStandHeight, 0}, true};
    // Across the exit bridge once both bridges stand in place.
    const Construct_EntranceBridge* entrance = r->entranceBridge.get();
    const Construct_ExitBridge* exitBridge = r->exitBridge.get();
    // The entrance must be active and not yet entered, and neither bridge may be sliding; a goal
    // given earlier would point at a place that is still moving.
    if (exitBridge && entrance && entrance->entity().activeInHierarchy() && !entrance->entered &&
        !entrance->Sliding() && !exitBridge->Sliding()) {
        // The same third pose, with the same fallback to the bridge's position, as the mission
        // spawn uses.
        const engine::Transform* start = entrance->poses.size() > 2 ? entrance->poses[2].get() : nullptr;
        return Goal{start ? start->position() : entrance->transform().position(), false};
    }
    // No goal for the moment, for example while the bridges slide; the caller can ask again later.
    return std::nullopt;
}

void RegisterNetConstructGameControllerTypes() {
    engine::ComponentRegistry::Register<NetConstructGameController>("NetConstructGameController");
}

}  // namespace game
