#pragma once
// The battle link's own messages of the frame clock: the frame a client has
// just adopted (client to server), and the revive countdown (server to the
// dead player's connection). Message ids come from the names, so the names
// are part of the protocol.
#include <cstdint>

namespace game {

struct NetFrameInfo {
    static constexpr const char* kMessageName = "NetFrameInfo";
    int32_t frame = 0;
};

struct ReviveNetWorkInfo {
    static constexpr const char* kMessageName = "ReviveNetWorkInfo";
    int32_t reviveInSeconds = 0;
};

}  // namespace game
