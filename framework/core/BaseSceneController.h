#pragma once
// The base of every scene's controller. Scene switching behind the curtain
// builds on it; here it only names the active scene.
#include <string>

#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseSceneController : public TEngineBehaviour {
public:
    static std::string GetCurrentSceneName();
};

}  // namespace game
