#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "wire/dispatch/MsgDespatcher.h"
#include "engine/core/Event.h"

namespace game {

// The local account server's dispatcher: every message is logged (masked,
// heartbeats left out) and announced before it is routed, so the server can
// record it or act on it first. A message whose link a listener closed goes
// no further. An id without a handler is logged once and dropped (no file in
// the server's data folder), and a body that reads as neither a known id nor
// argument text closes its link: it was scrambled with another key.
class LocalServerDespatcher : public MsgDespatcher {
public:
    void HandlerMsg(BaseConn& conn, std::span<const uint8_t> data) override;
    using MsgDespatcher::HandlerMsg;

    engine::Event<BaseConn&, uint16_t, const std::string&> onReceiveMsg;
};

}  // namespace game
