#pragma once
// Grid addresses of a construct map: a cell (column x, level y, row z) and a
// horizontal size or grid position (x, z). Both are part of the stored map
// record, written as JSON objects {"x", "y", "z"} and {"x", "z"}.
#include <nlohmann/json.hpp>

namespace game {

struct XYZPos {
    int x = 0;
    int y = 0;  // level, 0 at the bottom
    int z = 0;

    friend bool operator==(const XYZPos&, const XYZPos&) = default;
    friend XYZPos operator+(const XYZPos& a, const XYZPos& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend XYZPos operator-(const XYZPos& a, const XYZPos& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
};

struct XZPos {
    int x = 0;
    int z = 0;

    friend bool operator==(const XZPos&, const XZPos&) = default;
};

// Written in the record's key order; read by the map record's own checked
// reader (ConstructMapData), and by templates through these.
inline void to_json(nlohmann::json& j, const XYZPos& p) { j = nlohmann::json{{"x", p.x}, {"y", p.y}, {"z", p.z}}; }
inline void to_json(nlohmann::ordered_json& j, const XYZPos& p) {
    j = nlohmann::ordered_json{{"x", p.x}, {"y", p.y}, {"z", p.z}};
}
inline void from_json(const nlohmann::json& j, XYZPos& p) {
    p.x = j.value("x", 0);
    p.y = j.value("y", 0);
    p.z = j.value("z", 0);
}
inline void to_json(nlohmann::json& j, const XZPos& p) { j = nlohmann::json{{"x", p.x}, {"z", p.z}}; }
inline void to_json(nlohmann::ordered_json& j, const XZPos& p) { j = nlohmann::ordered_json{{"x", p.x}, {"z", p.z}}; }
inline void from_json(const nlohmann::json& j, XZPos& p) {
    p.x = j.value("x", 0);
    p.z = j.value("z", 0);
}

}  // namespace game
