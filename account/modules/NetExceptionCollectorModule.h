#pragma once
// The exception module: sends report texts to the account server (2410)
// while the logged-in player's document allows it, and lets the server show
// or hide the on-screen debug log panel (2420). Any component reports a
// diagnostic text through ColExc with its world; without a module in that
// world, a player record or the server's permission the text is dropped
// silently.
#include <string>

#include "wire/dispatch/ClientMsgHandler.h"

namespace game {

class NetExceptionCollectorModule : public ClientMsgHandler {
public:
    // The module of the live client network object, or null.
    static NetExceptionCollectorModule* instance(engine::World& world);
    static void ColExc(engine::World& world, const std::string& exc);

    void Init() override;
    void OnDestroy() override;

    void SendException(const std::string& exc);
    void OnOpenDebugView(bool show);
};

}  // namespace game
