/*
 * Links the physical capture zone to the capture mode in both directions. Tanks detected by the
 * base class go out as enter and exit events, and the holder the mode works out comes back through
 * the subscription made in Start. The server then sends the team number to the clients, where the
 * renderer is coloured. While it exists, the zone also gives the AI its position.
 */
#include "match/game/OccupiedPlace.h"

#include "combat/bodies/NetTankBody.h"
#include "engine/core/WorldLocal.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "match/ai/AIGoalHooks.h"
#include "match/game/OccupiedMode.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
namespace {

// The id is built from the same two names that the registration at the end of the file uses; they
// must stay equal, or the call will not find its handler.
const netcode::RemoteCallId kRpcSetTheColor = netcode::RemoteCalls::IdOf("OccupiedPlace", "RpcSetTheColor");

}  // namespace

engine::Event<NetTankBody&, bool>& OccupiedPlace::onTankEnterOccupied() {
    return engine::WorldLocal<engine::Event<NetTankBody&, bool>, struct TankEnterOccupiedTag>::Current();
}

void OccupiedPlace::Start() {
    NetTankEnterDetector::Start();
    teamSub_ = OccupiedMode::onOccupiedTeamChanged().Subscribe([this](int team) { OnTeamOccupied(team); });
    // The AI patrols around the zone while the capture mode runs.
    AIGoalHooks::Current().capturePlacePosition =
        [place = engine::Handle<OccupiedPlace>(this)]() -> std::optional<engine::Vector3> {
        // The hook holds a handle rather than a bare pointer, so once the zone is gone the AI gets
        // no position.
        if (!place) return std::nullopt;
        return place->transform().position();
    };
}

void OccupiedPlace::OnDestroy() {
    NetTankEnterDetector::OnDestroy();
    teamSub_.Reset();
    // The hook is shared, so it is emptied here instead of being left tied to a destroyed zone.
    AIGoalHooks::Current().capturePlacePosition = nullptr;
}

void OccupiedPlace::OnTankEnter(NetTankBody& tank) { onTankEnterOccupied().Invoke(tank, true); }

void OccupiedPlace::OnTankExit(NetTankBody* tank) {
    // With no tank left there is nothing to report; OccupiedMode drops dead handles itself on its
    // next update.
    if (tank) onTankEnterOccupied().Invoke(*tank, false);
}

void OccupiedPlace::OnTeamOccupied(int team) {
    // Only an active server may announce the holder; elsewhere the change ends here.
    if (!netcode::CheckServerActive("void OccupiedPlace::OnTeamOccupied(Int32)")) return;
    RpcSetTheColor(team);
}

// Reliable: a lost tint would leave the zone showing the wrong holder
// until the next change.
void OccupiedPlace::RpcSetTheColor(int team) { SendRpc(kRpcSetTheColor, netcode::Channels::Reliable, team); }

void OccupiedPlace::UserCode_RpcSetTheColor(int team) {
    if (!targetRender) return;
    // Any team number other than 0 and 1 gives red, matching the mode, which puts every team but 1
    // in the second list.
    const engine::Color color = team == 1   ? engine::Color{0, 0, 1, 1}
                                : team == 0 ? engine::Color{1, 1, 1, 1}
                                            : engine::Color{1, 0, 0, 1};
    if (engine::Material* material = targetRender->material()) material->SetColor(color);
}

void RegisterOccupiedPlaceTypes() {
    engine::ComponentRegistry::Register<OccupiedPlace>("OccupiedPlace")
        .Field("disableAfterEnter", &OccupiedPlace::disableAfterEnter)
        .Field("targetRender", &OccupiedPlace::targetRender);
    netcode::RemoteCalls::RegisterRpc("OccupiedPlace", "RpcSetTheColor", &OccupiedPlace::UserCode_RpcSetTheColor);
}

}  // namespace game
