// The level editor headless: scripts/editor.sh builds a map through the
// lobby driver's clicks on the editor's grid and palette buttons, saves it,
// reopens it on the same data folder and checks the record and the
// test-play alert of both runs; then it builds a mission map with an enemy
// tank and plays its test through both runs of the map back to the editor;
// last, a mission map with a wall of bricks, wormholes and a board whose text
// is typed after a tap on it. The script runs once for the whole suite.
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>

#include "e2e/RepoScript.h"

namespace {

class EditorScriptRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run_ = e2e::RunRepoScript("editor.sh", {}, std::chrono::seconds(900)); }
    static void TearDownTestSuite() { run_.reset(); }

    // The lines, each found after the one before it.
    static void ExpectInOrder(std::initializer_list<const char*> lines) {
        const std::string& out = run_->out;
        size_t at = 0;
        for (const char* line : lines) {
            const size_t found = out.find(line, at);
            ASSERT_NE(found, std::string::npos) << "no '" << line << "' after what came before:\n" << out;
            at = found + 1;
        }
    }

    static std::optional<e2e::ScriptRun> run_;
};

std::optional<e2e::ScriptRun> EditorScriptRun::run_;

TEST_F(EditorScriptRun, ASavedMapReopensAsSavedAndItsTestPlayComesBackToTheEditor) {
    const std::string& out = run_->out;
    EXPECT_EQ(run_->code, 0) << out << run_->err;
    EXPECT_NE(out.find("scene ConstructScene"), std::string::npos) << out;
    EXPECT_NE(out.find("map saved {"), std::string::npos) << out;
    EXPECT_NE(out.find("map loaded {"), std::string::npos) << out;
    EXPECT_NE(out.find("editor.sh: the saved map reopened as saved"), std::string::npos) << out;
    // the test play, in the order the mission runs
    ExpectInOrder({"scene ConstructTestScene", "construct: the map slides in",
                   "construct: the map's E1 tank is destroyed", "construct: the player's tank heads for the exit",
                   "construct: the exit opens: the bridges slide in", "construct: the map slides out",
                   "construct: the map slides in again", "construct: the map's E1 tank is destroyed",
                   "construct: the exit opens: the test is complete", "alert 完成测试，点击确定返回测试场景",
                   "scene ConstructScene"});
    EXPECT_NE(out.find("editor.sh: the test play ran the mission map twice"), std::string::npos) << out;
}

TEST_F(EditorScriptRun, ShotsBreakTheWallsBricksAndTheTankCrossesAWormholeAndReadsTheBoard) {
    const std::string& out = run_->out;
    EXPECT_EQ(run_->code, 0) << out << run_->err;
    // The board's text as typed, quotes and markup included, in the record and in battle.
    EXPECT_NE(out.find(R"("data_config":{"62_0":["前方 \"砖墙\" <b>wall</b> ahead"])"), std::string::npos) << out;
    ExpectInOrder({"== bricks", "view TextModifyView presented", "view TextModifyView closed", "map saved {",
                   "scene ConstructTestScene", "construct: the map slides in", "brick at (8, 1, ",
                   "construct: the map's E1 tank is destroyed", "board 前方 \"砖墙\" <b>wall</b> ahead",
                   "wormhole the player's tank comes out at ", "construct: the exit opens: the test is complete",
                   "scene ConstructScene"});
    EXPECT_NE(out.find("editor.sh: the bricks map's shots broke bricks"), std::string::npos) << out;
}

}  // namespace
