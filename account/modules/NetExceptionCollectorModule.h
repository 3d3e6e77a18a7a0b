#pragma once
// The exception module: sends report texts to the account server (2410)
// while the logged-in player's document allows it, and lets the server show
// or hide the on-screen debug log panel (2420). Any component reports a
// diagnostic text through ColExc; without a module, a player record or the
// server's permission the text is dropped silently.
#include <string>

#include "wire/dispatch/ClientMsgHandler.h"

namespace game {

class NetExceptionCollectorModule : public ClientMsgHandler {
public:
    // The module of the live client network object, or null.
    static NetExceptionCollectorModule* instance();
    static void ColExc(const std::string& exc);

    void Init() override;
    void OnDestroy() override;

    void SendException(const std::string& exc);
    void OnOpenDebugView(bool show);
};

}  // namespace game
