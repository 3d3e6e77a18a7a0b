#pragma once
// Applies the log level set on its scene object or template, during the
// actor's component-initialisation pass.
#include "framework/core/TBehaviour.h"

namespace game {

class DlogLevelSetter : public TBehaviour {
public:
    void InitComponent() override;

    LogLevel logLevel = LogLevel::Test;
};

}  // namespace game
