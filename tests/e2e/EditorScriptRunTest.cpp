// The level editor headless: scripts/editor.sh builds a map through the
// lobby driver's clicks on the editor's grid and palette buttons, saves it,
// reopens it on the same data folder and checks the record and the
// test-play alert of both runs.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/RepoScript.h"

namespace {

TEST(EditorScriptRun, ASavedMapReopensAsSavedAndIsReadyForATestPlay) {
    const e2e::ScriptRun run = e2e::RunRepoScript("editor.sh", {}, std::chrono::seconds(240));
    const int code = run.code;
    const std::string& out = run.out;
    EXPECT_EQ(code, 0) << out << run.err;
    EXPECT_NE(out.find("scene ConstructScene"), std::string::npos) << out;
    EXPECT_NE(out.find("map saved {"), std::string::npos) << out;
    EXPECT_NE(out.find("map loaded {"), std::string::npos) << out;
    EXPECT_NE(out.find("editor.sh: the saved map reopened as saved"), std::string::npos) << out;
}

}  // namespace
