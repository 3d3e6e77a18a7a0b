#pragma once
// The network icon: each frame it compares the device's reachability with
// the last one shown and, on a change, shows exactly one of its three icons.
// It starts as if on a local network, so a device on wifi changes nothing
// until the reachability first changes.
#include "engine/app/Application.h"
#include "engine/ui/Image.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class NetConnectionUI : public TEngineBehaviour {
public:
    engine::Handle<engine::Image> disconnect;
    engine::Handle<engine::Image> celluar;
    engine::Handle<engine::Image> wifi;
    engine::NetworkReachability cachedState = engine::NetworkReachability::ReachableViaLocalAreaNetwork;

    void Update() override;
};

}  // namespace game
