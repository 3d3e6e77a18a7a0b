#pragma once
// The game's application controller: the framework's, plus a few facts
// about the running build and the player. The client state and its event are
// the current world's.
#include <cstdint>

#include "engine/core/Event.h"
#include "framework/core/BaseAppController.h"

namespace game {

enum class ClientState : int32_t { OnLine = 0, BackGround = 1, OffLine = 2 };
enum class ApplicationType : int32_t { Client = 0, FightServer = 1 };

class AppController : public BaseAppController {
public:
    static engine::Event<ClientState>& onClientStateChanged();
    static ClientState State();  // OnLine until set
    static void SetState(ClientState value);

    static bool& FirstTimeLevelQuit();  // false until set
    // The player document is loaded and this is the player's first login.
    static bool FirstTimeLogin();
    // This program is never the battle server's build.
    static ApplicationType Type() { return ApplicationType::Client; }
};

}  // namespace game
