#pragma once
// The base of the plain (non-component) objects of the framework and the
// game: the leveled-logging accessors, and no data.
#include "framework/core/DLoger.h"

namespace game {

class TObject : public DLogAccessors {};

}  // namespace game
