/*
 * Registers the component's address and port under their field names; there is no other logic
 * here.
 */
#include "wire/server/IPConfigHelper.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterIPConfigHelperTypes() {
    engine::ComponentRegistry::Register<IPConfigHelper>("IPConfigHelper")
        .Field("ipForLocal", &IPConfigHelper::ipForLocal)
        .Field("portForLocal", &IPConfigHelper::portForLocal);
}

}  // namespace game
