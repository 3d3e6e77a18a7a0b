#pragma once
// Lets the framework hear the account connection: makes TNetworkManager's
// events the source of the framework's ConnectionEvents.
namespace game {

void RegisterConnectionEventHooks();

}  // namespace game
