// The offline player: the shipped starting document loads without an error,
// and won levels are kept in it and in the store (never downgraded, the next
// level and after the last the next stage opened).
#include <gtest/gtest.h>

#include <string>

#include "data/store/PlayerData.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "framework/core/LocalDBCtrl.h"
#include "match/game/OfflinePlayer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace game {
namespace {

TEST(OfflinePlayer, AResultRaisesALevelOnlyAndOpensTheNextOne) {
    struct Case {
        const char* levels;
        int index;
        char state;
        const char* after;
    };
    const Case cases[] = {
        {"100", 0, '2', "210"}, {"210", 0, '3', "310"}, {"310", 0, '2', "310"},  // a cube once taken stays
        {"221", 2, '2', "222"},  // the last level opens nothing in the stage
        {"", 1, '2', "02"},      // a short text grows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.levels) + " " + std::to_string(c.index) + c.state);
        EXPECT_EQ(OfflinePlayer::ApplyResult(c.levels, c.index, c.state), c.after);
    }
}

class OfflinePlayerStore : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(data_.path().string());
        engine::PlayerPrefs::Reload();
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    }
    void TearDown() override {
        engine::Application::SetPersistentDataPath("");
        engine::PlayerPrefs::Reload();
    }
    testsupport::TempDir data_;
    engine::World world;
};

TEST_F(OfflinePlayerStore, TheShippedPlayerStartsWithoutErrorsAndKeepsWhatItWins) {
    engine::WorldScope scope(world);
    testsupport::LogCapture log;
    ASSERT_TRUE(OfflinePlayer::Load());
    for (const auto& line : log.lines) EXPECT_NE(line.type, engine::LogType::Error) << line.text;
    const PlayerData& store = PlayerData::Singleton();
    EXPECT_TRUE(store.IfHasTank(TankType::E1));
    EXPECT_EQ(store.GetTankLevels(TankType::E1), "100");
    EXPECT_GT(store.MainData()->coin(), 0);

    ASSERT_TRUE(OfflinePlayer::RecordLevelResult(TankType::E1, 0, '3'));
    ASSERT_TRUE(OfflinePlayer::RecordLevelResult(TankType::E1, 1, '2'));
    ASSERT_TRUE(OfflinePlayer::RecordLevelResult(TankType::E1, 2, '2'));
    EXPECT_EQ(store.GetTankLevels(TankType::E1), "322");
    EXPECT_EQ(store.GetTankLevels(TankType::E2), "1") << "the last level opens the next stage";

    // As the next run finds it.
    LocalDBCtrl::Save();
    engine::PlayerPrefs::Reload();
    engine::World next;
    engine::WorldScope nextScope(next);
    ASSERT_TRUE(OfflinePlayer::Load());
    EXPECT_EQ(PlayerData::Singleton().GetTankLevels(TankType::E1), "322");
}

}  // namespace
}  // namespace game
