#pragma once
// The rotation the codecs carry: the engine's quaternion (x, y, z, w).
#include "engine/math/Quaternion.h"

namespace netcode {
using Quaternion = engine::Quaternion;
}
