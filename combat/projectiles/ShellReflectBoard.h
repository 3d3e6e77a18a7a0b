#pragma once
// Marks a reflector surface in the editor's scenes. Shells decide on the
// collider's tag "ShellReflector" alone; this component does nothing.
#include "framework/core/TEngineBehaviour.h"

namespace game {

class ShellReflectBoard : public TEngineBehaviour {};

}  // namespace game
