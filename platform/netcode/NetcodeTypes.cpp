/*
 * Registers the layer's component and network manager types, once the layer registry has let
 * "netcode" in after "engine".
 */
#include "netcode/NetcodeTypes.h"

#include "engine/scene/LayerRegistry.h"
#include "netcode/objects/NetworkIdentity.h"

namespace netcode {

void RegisterNetworkManagerTypes();

void RegisterNetcodeTypes() {
    if (!engine::LayerRegistry::Enter("netcode", {"engine"})) return;
    RegisterNetcodeComponents();
    RegisterNetworkManagerTypes();
}

}  // namespace netcode
