#pragma once
// JSON for the math types, with nlohmann::json. The to_json / from_json
// functions are declared beside each type, so j.get<engine::Vector3>() works
// wherever the type's header is included; this header adds the full json
// library and every math type for files that read or write them.
//
// Written as arrays: Vector2/3/4 [x, y(, z(, w))], Vector2Int/3Int [x, y(, z)],
// Quaternion [x, y, z, w], Color [r, g, b, a], Rect [x, y, width, height];
// Bounds as {"center": [..], "extents": [..]}.
// Read from those arrays or from objects with the field names ({"x":1,"y":2});
// a Quaternion also from [x, y, z] Euler degrees, a Color also from [r, g, b]
// (alpha 1) and an object without "a", Bounds with "size" instead of "extents".
// Bad input throws nlohmann::json::type_error (not an array or object, or a
// component that is not a number, or not an integer for the integer vectors)
// or nlohmann::json::out_of_range (wrong element count, missing field); the
// caller catches at the boundary.
#include <nlohmann/json.hpp>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/math/VectorInt.h"
