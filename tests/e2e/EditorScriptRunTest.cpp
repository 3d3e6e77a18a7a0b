// The level editor headless: scripts/editor.sh builds a map through the
// lobby driver's clicks on the editor's grid and palette buttons, saves it,
// reopens it on the same data folder and checks the record and the
// test-play alert of both runs.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#ifndef GAME_TANKGAME_PATH
#error "the test program learns the path of tankgame from its build"
#endif
#ifndef GAME_SOURCE_DIR
#error "the test program learns the source tree from its build"
#endif

namespace {

using testsupport::ChildProcess;

TEST(EditorScriptRun, ASavedMapReopensAsSavedAndIsReadyForATestPlay) {
    testsupport::TempDir dir;
    ChildProcess run(dir.path(), "editor", {"/bin/bash", std::string(GAME_SOURCE_DIR) + "/scripts/editor.sh"}, {},
                     {std::string("TANKGAME=") + GAME_TANKGAME_PATH});
    const int code = run.WaitForExit(std::chrono::seconds(240));
    const std::string out = run.Output();
    EXPECT_EQ(code, 0) << out << run.Errors();
    EXPECT_NE(out.find("scene ConstructScene"), std::string::npos) << out;
    EXPECT_NE(out.find("map saved {"), std::string::npos) << out;
    EXPECT_NE(out.find("map loaded {"), std::string::npos) << out;
    EXPECT_NE(out.find("editor.sh: the saved map reopened as saved"), std::string::npos) << out;
}

}  // namespace
