#pragma once
// The behaviour-tree level of an AI tank; it selects the tree's template.
#include <cstdint>
#include <string_view>

namespace game {

enum class BTAILevel : int32_t {
    Simple = 0,
    DodgeFire = 100,
    DodgePVPAI = 101,
    Chasing = 200,
    Crazy = 300,
    Training0 = 10000,
    Training1 = 10001,
    Training2 = 10002,
};

// The member's name; empty for a value without one.
constexpr std::string_view BTAILevelName(BTAILevel level) {
    switch (level) {
        case BTAILevel::Simple: return "Simple";
        case BTAILevel::DodgeFire: return "DodgeFire";
        case BTAILevel::DodgePVPAI: return "DodgePVPAI";
        case BTAILevel::Chasing: return "Chasing";
        case BTAILevel::Crazy: return "Crazy";
        case BTAILevel::Training0: return "Training0";
        case BTAILevel::Training1: return "Training1";
        case BTAILevel::Training2: return "Training2";
    }
    return {};
}

}  // namespace game
