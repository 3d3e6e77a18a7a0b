// The level editor headless: scripts/editor.sh builds a map through the
// lobby driver's clicks on the editor's grid and palette buttons, saves it,
// reopens it on the same data folder and checks the record and the
// test-play alert of both runs; then it builds a mission map with an enemy
// tank and plays its test through both runs of the map back to the editor.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/RepoScript.h"

namespace {

TEST(EditorScriptRun, ASavedMapReopensAsSavedAndItsTestPlayComesBackToTheEditor) {
    const e2e::ScriptRun run = e2e::RunRepoScript("editor.sh", {}, std::chrono::seconds(600));
    const int code = run.code;
    const std::string& out = run.out;
    EXPECT_EQ(code, 0) << out << run.err;
    EXPECT_NE(out.find("scene ConstructScene"), std::string::npos) << out;
    EXPECT_NE(out.find("map saved {"), std::string::npos) << out;
    EXPECT_NE(out.find("map loaded {"), std::string::npos) << out;
    EXPECT_NE(out.find("editor.sh: the saved map reopened as saved"), std::string::npos) << out;
    // the test play, in the order the mission runs
    size_t at = 0;
    for (const char* line :
         {"scene ConstructTestScene", "construct: the map slides in", "construct: the map's E1 tank is destroyed",
          "construct: the player's tank heads for the exit", "construct: the exit opens: the bridges slide in",
          "construct: the map slides out", "construct: the map slides in again",
          "construct: the map's E1 tank is destroyed", "construct: the exit opens: the test is complete",
          "alert 完成测试，点击确定返回测试场景", "scene ConstructScene"}) {
        const size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "no '" << line << "' after what came before:\n" << out;
        at = found + 1;
    }
    EXPECT_NE(out.find("editor.sh: the test play ran the mission map twice"), std::string::npos) << out;
}

}  // namespace
