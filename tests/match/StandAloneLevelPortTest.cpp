// Two headless levels at once, as two programs or two worlds of one process
// play them: neither meets a busy port, since nobody connects to a headless
// level and each takes whatever port is free.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "match/game/StandAloneLevelRun.h"
#include "support/LogCapture.h"

namespace game {
namespace {

TEST(StandAloneLevelPort, TwoLevelsSideBySideStartWithoutAPortError) {
    testsupport::LogCapture log;
    engine::World first, second;
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    StandAloneLevelRun a(first, {"Game_SA_E1_0", 1, true});
    StandAloneLevelRun b(second, {"Game_SA_E1_0", 2, true});
    ASSERT_TRUE(a.Start()) << a.error();
    ASSERT_TRUE(b.Start()) << b.error();
    for (int frame = 0; frame < 30; ++frame) {
        a.Tick(1.0 / 60.0);
        b.Tick(1.0 / 60.0);
    }
    int listening = 0;
    for (const auto& line : log.lines) {
        EXPECT_EQ(line.text.find("cannot listen"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("busy"), std::string::npos) << line.text;
        listening += line.text.find("[netcode] server: listening on port") != std::string::npos;
    }
    EXPECT_EQ(listening, 2) << "each level has its own server";
}

}  // namespace
}  // namespace game
