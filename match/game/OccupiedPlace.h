#pragma once
// The capture zone: a server-side tank detector that reports tanks entering
// and leaving to the capture-zone mode, and tints its renderer on every
// client with the holding team's colour (blue team A, red team B, white none).
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "match/map/NetTankEnterDetector.h"

namespace engine {
class Renderer;
}

namespace game {

class OccupiedPlace : public NetTankEnterDetector {
public:
    // (tank, true on entering / false on leaving), of the current world.
    static engine::Event<NetTankBody&, bool>& onTankEnterOccupied();

    engine::Handle<engine::Renderer> targetRender;  // template data

    void OnTankEnter(NetTankBody& tank) override;
    void OnTankExit(NetTankBody* tank) override;
    // Server: every client tints the zone for the team.
    void OnTeamOccupied(int team);

    void RpcSetTheColor(int team);
    void UserCode_RpcSetTheColor(int team);

    void Start() override;
    void OnDestroy() override;

private:
    engine::Subscription teamSub_;
};

}  // namespace game
