#pragma once
// The login module as the connection manager sees it: a login request made
// with what the device has stored, and the event of every successful login
// reply. The login flows themselves live in the feature module above.
#include "wire/dispatch/ClientMsgHandler.h"
#include "wire/dispatch/JsonValue.h"
#include "engine/core/Event.h"

namespace game {

class BaseLoginModule : public ClientMsgHandler {
public:
    // The whole LOGIN reply of a successful login.
    engine::Event<const JsonValue&> onLogin;

    virtual void RequestLogin() = 0;
};

}  // namespace game
