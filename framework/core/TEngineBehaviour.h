#pragma once
// The base of every component of the framework and the game: an engine
// behaviour with the leveled-logging accessors, and no data of its own.
#include "engine/core/Behaviour.h"
#include "framework/core/DLoger.h"

namespace game {

class TEngineBehaviour : public engine::Behaviour, public DLogAccessors {};

}  // namespace game
