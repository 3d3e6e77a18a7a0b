#pragma once
// Watches what the client sends and receives for the request waiting view:
// sending a user-driven message asks the view to wait for it, and receiving
// the message it waits for (handled or not) closes the view. At
// initialisation it also hands the connection the list of ids that must not
// be logged.
#include <cstdint>
#include <vector>

#include "wire/dispatch/ClientMsgHandler.h"
#include "engine/core/Event.h"

namespace game {

class MsgNeedShowWaitingViewHelper : public ClientMsgHandler {
public:
    std::vector<uint16_t> msgTypes;  // the user-driven ids
    uint16_t currentMsg = 0;         // what the view waits for; 0 before the first

    void InitComponent() override;
    void OnDestroy() override;

    // What sending msg does, without sending.
    void OpenWaitViewForMsg(uint16_t msg);
    void ClientOnSendMsg(uint16_t msg);
    void OnReceiveMsg(uint16_t msg);

private:
    engine::Subscription sendSub_;
    engine::Subscription receiveSub_;
};

}  // namespace game
