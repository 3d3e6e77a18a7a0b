#pragma once
// A checkpoint of a stand-alone level: the last one the player's tank
// entered is where the player revives. Each reacts to its first entry only;
// entering another makes that one current and stops this one. After a
// revive, the props under the region's parent restore themselves.
#include "match/map/SimpleTankEnterDetector.h"

namespace game {

class ReviveRegion : public SimpleTankEnterDetector {
public:
    // The level's current checkpoint, of the current world; none until the
    // player enters one (and again when a level scene starts).
    static ReviveRegion* currentRegion();
    static void ClearCurrentRegion();

    bool ActivateMultiTimes() override { return false; }
    void OnTankEnter(bool enter) override;
    // The player's new tank stands at this region: every IResetSelf below
    // the region's parent restores itself.
    void OnRevive();

    void Start() override;

    bool entered = false;
};

}  // namespace game
