#pragma once
// A group of enemies that sleeps until the player's tank first reaches its
// region: its children are deactivated when it wakes and activated (and
// their tanks put on the server) on that first entry.
#include "match/map/SimpleTankEnterDetector.h"

namespace game {

class TankGroupRoot : public SimpleTankEnterDetector {
public:
    bool ActivateMultiTimes() override { return false; }
    void OnTankEnter(bool enter) override;

    void Awake() override;
};

}  // namespace game
