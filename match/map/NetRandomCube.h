#pragma once
// The magic cube: a tank that drives through it gets one effect, good or
// bad, drawn by weight among the effects switched on. The weights are the
// default game configuration's; with `updateEveryTime` they are read afresh
// at every pickup, otherwise the list of the first pickup stays.
#include <memory>

#include "framework/tools/RandomActionFactory.h"
#include "match/map/NetTankEnterDetector.h"

namespace game {

class NetRandomCube : public NetTankEnterDetector {
public:
    void OnTankEnter(NetTankBody& tank) override;
    // Fills the action list on first use (or every use with updateEveryTime)
    // and runs one drawn action on the tank.
    void DoRandom(NetTankBody& tank);
    // Builds the list now, as the first pickup would.
    void FillActions();

    // settings (template data), in the order the draw walks
    bool updateEveryTime = false;
    bool addBlood = true;
    bool reduceBlood = true;
    bool spring = true;
    bool setInvincible = true;
    bool setBumpToAllTanks = false;
    bool speedUp = true;
    bool speedDown = true;
    bool stop = true;
    bool reverseMove = true;
    bool allReverseMove = true;
    bool reverseFire = true;
    bool allReverseFire = true;
    bool rotateLimit = true;

    std::unique_ptr<RandomActionFactory<NetTankBody*>> randomAc;
};

}  // namespace game
