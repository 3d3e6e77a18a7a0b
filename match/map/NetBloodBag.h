#pragma once
// The health pack: a tank that drives through it gains 3000 health, never
// above its maximum. A pack with a team id (above 0) heals only that team;
// a tank at full health leaves its own team's pack standing but uses up any
// other pack without being healed. Packs the local player cannot use are
// tinted dark on every peer.
#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "match/map/NetTankEnterDetector.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class NetBloodBag : public NetTankEnterDetector {
public:
    static constexpr int32_t kAddHealth = 3000;

    bool CheckTankCanTrigger(NetTankBody& tank) override;
    void OnTankEnter(NetTankBody& tank) override;

    void OnEnable() override;
    void OnDisable() override;

    // settings (template data)
    int32_t teamID = 0;  // 0: any team may use it
    engine::Handle<engine::MeshRenderer> mesh;
    engine::Color dark{0.1f, 0.1f, 0.1f, 1.0f};

private:
    void Tint(bool usable);
    void OnLocalTeamID(int32_t team);

    engine::Subscription localTeamSub_;
};

}  // namespace game
