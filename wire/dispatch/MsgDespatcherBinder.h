#pragma once
#include "framework/core/ObjectInActor.h"

namespace game {

// Hands the receive callback of the server or client on its own object to
// the dispatcher beside them. It binds in the first pass because the client
// copies the callback into its connection in the second.
class MsgDespatcherBinder : public ObjectInActor {
public:
    void PreInitComponent() override;
};

}  // namespace game
