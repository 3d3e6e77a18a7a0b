#pragma once
// Invisible map regions that turn the battle camera while the player's tank
// is inside: a yaw region turns the rig to the region's own rotation, a pitch
// region tilts it. Yaw regions remember the order the tank entered them, so
// leaving the region in force hands the camera back to the earliest one the
// tank is still in.
#include <vector>

#include "match/map/SimpleTankEnterDetector.h"

namespace game {

class RotateCameraRegion : public SimpleTankEnterDetector {
public:
    // The yaw regions the player's tank is in, in order of entry.
    static std::vector<engine::Handle<RotateCameraRegion>>& enteredPool();
    // The region whose rotation the rig last took.
    static engine::Handle<RotateCameraRegion>& currentRotateRegion();

    void OnTankEnter(bool enter) override;
    void ResetThisRegion();

    void Start() override;
    void OnDestroy() override;

private:
    void TurnRig() const;
};

class RotateCameraRegionX : public SimpleTankEnterDetector {
public:
    float wantedRotation = 89.0f;

    void OnTankEnter(bool enter) override;
    void Start() override;
};

}  // namespace game
