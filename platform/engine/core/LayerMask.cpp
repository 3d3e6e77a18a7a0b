/*
 * Translates between layer names and numbers through one fixed table in which a name's position is
 * its layer number. GetMask builds on NameToLayer and turns each number into one bit of a 32-bit
 * mask. The table does not change at run time, so the functions share no mutable state.
 */
#include "engine/core/LayerMask.h"

#include <array>

namespace engine {
namespace {
// 0..7 are the engine's own; the game's layers follow.
constexpr std::array<std::string_view, LayerMask::kLayerCount> kNames = {"Default",
                                                                         "TransparentFX",
                                                                         "Ignore Raycast",
                                                                         "",
                                                                         "Water",
                                                                         "UI",
                                                                         "",
                                                                         "",
                                                                         "Tank",
                                                                         "TankBig",
                                                                         "Bound",
                                                                         "ShellBound",
                                                                         "TankShell",
                                                                         "TankShellInit",
                                                                         "TankBigBound",
                                                                         "Bush",
                                                                         "IgnoreCameraRaycast",
                                                                         "Terrain",
                                                                         "Construct",
                                                                         "Trigger",
                                                                         "Effect",
                                                                         "",
                                                                         "",
                                                                         "",
                                                                         "",
                                                                         "",
                                                                         "",
                                                                         "",
                                                                         "",
                                                                         "",
                                                                         "",
                                                                         ""};
}  // namespace

// Compares exactly, including case and spaces, and returns the lowest matching position.
int LayerMask::NameToLayer(std::string_view name) {
    // An empty name counts as unknown and is not looked up.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (kNames[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    // Tested before the cast to size_t, which would turn a negative layer into a huge index.
    if (layer < 0 || layer >= kLayerCount) return "";
    return std::string(kNames[static_cast<size_t>(layer)]);
}

// Unknown names are left out without an error, so a misspelt one only shows as a missing bit, and
// a list of nothing but unknown names gives 0.
uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        const int l = NameToLayer(n);
        // "Water" is layer 4 and "UI" is layer 5, so the two give 16 | 32 = 48. Repeated names
        // change nothing, and the unsigned 1u keeps the shift valid for layer 31.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

}  // namespace engine
