#pragma once
// A development tool: each time it is enabled it posts a short test form to
// the gate-list service and logs whether the answer reads "success", first as
// it came and then without a byte-order mark.
#include <string>

#include "engine/core/Behaviour.h"

namespace host {

class HostWebRequestTester : public engine::Behaviour {
public:
    static constexpr std::string_view kTestText = "test=ping";

    std::string url = "http://127.0.0.1:2999/GateAddresses/";

    void OnEnable() override;

    static void RegisterType();

private:
    engine::Routine Post();
};

}  // namespace host
