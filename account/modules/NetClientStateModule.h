#pragma once
// Tells the server when the app goes to the background (message 1210) and
// comes back (1220). The launch itself sends neither.
#include "wire/dispatch/ClientMsgHandler.h"
#include "engine/core/Event.h"

namespace game {

class NetClientStateModule : public ClientMsgHandler {
public:
    void Init() override;
    void OnDestroy() override;

    void SendClientState_BG();
    void SendClientState_FG();

private:
    engine::Subscription pauseSub_;
    engine::Subscription resumeSub_;
};

}  // namespace game
