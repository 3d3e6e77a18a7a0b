// The main of the game's test programs: every layer registers, bottom first,
// before the first test makes a world.
#include <gtest/gtest.h>

#include "apps/GameLayers.h"

int main(int argc, char** argv) {
    game::RegisterGameLayers();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
