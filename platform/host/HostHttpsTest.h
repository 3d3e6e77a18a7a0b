#pragma once
// A development tool: when it first runs it posts a channel's login check
// (app id, session, user id, signature) as a form to the gate-list service
// and logs the answer. The four values are settings of the tool and never
// reach the log.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "host/WebRequest.h"

namespace host {

class HostHttpsTest : public engine::Behaviour {
public:
    std::string url = "http://127.0.0.1:2999/GateAddresses/";
    std::string content;  // kept for the template; not read
    // settings
    std::string appId;      // decimal digits
    std::string session;    // 16 letters and digits
    std::string uid;        // decimal digits
    std::string signature;  // 40 lower-case hexadecimal digits
    bool verifyCertificates = true;

    void Start() override;

    static void RegisterType();

private:
    engine::Routine Post();
};

}  // namespace host
