#pragma once
// The match's life objects by who drives them, players and AI tanks: the
// match control keeps them, and the buff actions that reach every tank of
// the match walk them. Plain lists of one world (one world is one running
// game); empty in stand-alone levels, which keep no pools.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/WorldLocal.h"

namespace game {

class BaseLifeObject;

struct MatchEntityPools {
    std::vector<engine::Handle<BaseLifeObject>> players;
    std::vector<engine::Handle<BaseLifeObject>> ai;

    static MatchEntityPools& In(engine::World& world) { return engine::WorldLocal<MatchEntityPools>::In(world); }
};

}  // namespace game
