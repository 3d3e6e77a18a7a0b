/*
 * Hands Tester two callbacks, each of which finds its module in the given world at the time of the
 * call and repeats that module's request.
 */
#include "account/modules/DeveloperTestHooks.h"

#include "account/modules/NetFreeSupplyModule.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "framework/tools/DeveloperTests.h"

namespace game {

void RegisterDeveloperTestHooks() {
    Tester::RegisterRequests({
        .registerVisitor =
            [](engine::World& world, int times) {
                NetPlayerLoginModule* login = NetPlayerLoginModule::Instance(world);
                // False means that the world has no login module. A count of zero or less sends
                // nothing and still returns true.
                if (!login) return false;
                for (int i = 0; i < times; ++i) login->Register();
                return true;
            },
        .freeSupply =
            [](engine::World& world, int times) {
                NetFreeSupplyModule* supply = NetFreeSupplyModule::Instance(world);
                if (!supply) return false;
                for (int i = 0; i < times; ++i) supply->RequestFreeSupply(false);
                return true;
            },
    });
}

}  // namespace game
