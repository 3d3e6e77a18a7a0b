/*
 * Registers IPConfigHelper under its name, together with two of its fields, as a side effect of
 * initialising the constant kRegistered.
 */
#include "account/server/IPConfigHelper.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

namespace {
const auto kRegistered = engine::ComponentRegistry::Register<IPConfigHelper>("IPConfigHelper")
                             .Field("ipForLocal", &IPConfigHelper::ipForLocal)
                             .Field("portForLocal", &IPConfigHelper::portForLocal);
}  // namespace

}  // namespace game
