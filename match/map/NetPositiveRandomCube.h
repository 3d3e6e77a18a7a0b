#pragma once
// The positive cube: one of up to four good effects, each as likely as the
// others, for the tank that drives through it: a random shell type of its
// weapon family, +3000 health, a speed buff or invincibility. The shell list
// is filled from the first taker's family and kept, so later takers of other
// families draw from it too.
#include <memory>
#include <vector>

#include "vocab/ExplosionObjectType.h"
#include "framework/tools/RandomActionFactory.h"
#include "match/map/NetTankEnterDetector.h"

namespace game {

class NetPositiveRandomCube : public NetTankEnterDetector {
public:
    static constexpr int32_t kAddHealth = 3000;
    static constexpr float kBuffEntry = 0.3f;  // seconds the health entry shows

    void OnTankEnter(NetTankBody& tank) override;

    // the actions
    void RandomShell(NetTankBody& tank);
    void AddBlood(NetTankBody& tank);
    void SpeedUp(NetTankBody& tank);
    void SetInvincible(NetTankBody& tank);

    // settings (template data)
    bool enableRandomShells = false;
    std::vector<ExplosionObjectType> shells;
    bool enableAddBlood = false;
    bool enableSpeedUp = false;
    float speedUp_AddPercent = 0.3f;
    float speedUp_Duration = 30;
    bool enableInvincible = false;
    float invincibleDuration = 10;

    std::unique_ptr<RandomActionFactory<NetTankBody*>> randomAc;

private:
    void FillActions();
};

}  // namespace game
