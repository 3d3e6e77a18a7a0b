#pragma once
// One brick type of a destructible-brick component, as its template sets it:
// the type id (the brick template's name as a decimal number) and the state
// each quadrant starts in; 3 marks a quadrant the brick type does not have.
#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "combat/net/QuadLife.h"

namespace game {

struct QuadObjectSetter {
    int32_t typeID = 0;
    int32_t v0 = 0;
    int32_t v1 = 0;
    int32_t v2 = 0;
    int32_t v3 = 0;

    QuadLife Life() const { return {v0, v1, v2, v3}; }
};

// A state outside 0..3 in the template is held to the nearest one.
inline void from_json(const nlohmann::json& j, QuadObjectSetter& s) {
    const auto state = [&j](const char* key) {
        return std::clamp(j.value(key, int32_t{0}), int32_t{0}, QuadLife::LIFE_POINT);
    };
    s.typeID = j.value("typeID", int32_t{0});
    s.v0 = state("v0");
    s.v1 = state("v1");
    s.v2 = state("v2");
    s.v3 = state("v3");
}

inline void to_json(nlohmann::json& j, const QuadObjectSetter& s) {
    j = nlohmann::json{{"typeID", s.typeID}, {"v0", s.v0}, {"v1", s.v1}, {"v2", s.v2}, {"v3", s.v3}};
}

}  // namespace game
