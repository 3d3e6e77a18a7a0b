#pragma once
// Loads a scene by name; bound to interface events of test scenes.
#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

class LoadExamples : public engine::Behaviour {
public:
    void LoadExample(std::string_view level);
};

}  // namespace game
