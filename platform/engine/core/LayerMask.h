#pragma once
// Named layers (0..31) and masks over them. The names are the ones the game's
// templates and physics rules use.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    uint32_t value = 0;

    static constexpr int kLayerCount = 32;
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string LayerToName(int layer);      // "" when unnamed
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t kEverything = 0xFFFFFFFFu;
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);  // all but "Ignore Raycast"
};

}  // namespace engine
