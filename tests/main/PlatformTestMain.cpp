// The main of the platform layers' test programs: the four platform layers
// register, engine first, before the first test makes a world.
#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "host/HostTypes.h"
#include "netcode/NetcodeTypes.h"
#include "touch/TouchTypes.h"

int main(int argc, char** argv) {
    engine::RegisterEngineTypes();
    netcode::RegisterNetcodeTypes();
    touch::RegisterTouchTypes();
    host::RegisterHostTypes();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
