#pragma once
// Creates the client network object from the template "System/ClientNetwork"
// at the top level of the scene each time it wakes. It keeps no record of
// having done so, so it belongs on an object that wakes once per run.
#include <string_view>

#include "framework/core/TEngineBehaviour.h"

namespace game {

class ClientCreator : public TEngineBehaviour {
public:
    static constexpr std::string_view kTemplate = "System/ClientNetwork";

    void Awake() override;
};

}  // namespace game
