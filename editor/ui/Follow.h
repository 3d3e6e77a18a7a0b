#pragma once
// A marker the editor scene's template may carry; it has no behaviour.
#include "engine/core/Behaviour.h"

namespace game {

class Follow : public engine::Behaviour {};

}  // namespace game
