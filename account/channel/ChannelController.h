#pragma once
// The channel controller of the build: what a distribution channel handles
// itself. The host activity is reached through named bridge calls; this
// headless build has no host, so the calls are raised as an event that a
// host layer (or a test) answers.
#include <string>

#include "engine/core/Event.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class ChannelController : public TEngineBehaviour {
public:
    static constexpr const char* kExitGameCall = "U2J_ExitGame";

    static ChannelController* instance();
    // Bridge calls to the host activity, by name (no arguments).
    static engine::Event<const std::string&>& onHostCall();

    // Whether the channel takes the back key itself.
    virtual bool ControlAndroidEscape() const { return false; }
    virtual void OnAndroidEscape();

    void Awake() override;
};

}  // namespace game
