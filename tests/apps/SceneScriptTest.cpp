// The lobby driver without an account server: --scene NAME --script FILE
// goes to the scene after the build's first one and plays the script there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#ifndef GAME_TANKGAME_PATH
#error "the test program learns the path of tankgame from its build"
#endif

namespace {

using testsupport::ChildProcess;

// Each row writes its script into a fresh temporary folder, runs tankgame on it as a child
// process, and checks the exit code and a piece of text on each output stream. The rows cover the
// three outcomes: 0 for a script that plays to its end, 1 for one that fails while playing, and 2
// for a scene name that is refused.
TEST(SceneScript, ADriverScriptRunsInTheGivenSceneWithoutAServer) {
    struct Case {
        const char* name;
        const char* scene;
        const char* script;
        int code;
        const char* prints;  // on standard output
        const char* says;    // on standard error
    };
    const Case cases[] = {
        {"the editor's test button without a saved map", "ConstructScene",
         "until scene ConstructScene 30\nclick ConstructUI/Test\nuntil alert 当前尚未保存任何地图数据 5\n", 0,
         "alert 当前尚未保存任何地图数据，请先保存", ""},
        {"a click on an entity that is not there", "ConstructScene",
         "until scene ConstructScene 30\nclick ConstructUI/NoSuchButton\n", 1, "scene ConstructScene",
         "script line 2: no entity at ConstructUI/NoSuchButton"},
        {"a scene the build does not list", "NoSuchScene", "wait 0.1\n", 2, "", "no scene 'NoSuchScene'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::filesystem::path script = dir.path() / "run.lobby";
        // The stream is a temporary, so the script is flushed and closed at the end of this
        // statement, before the child opens it.
        std::ofstream(script) << c.script;
        ChildProcess p(dir.path(), "tankgame",
                       {GAME_TANKGAME_PATH, "--quiet", "--data-dir", (dir.path() / "phone").string(), "--scene",
                        c.scene, "--script", script.string()},
                       {}, {});
        // The wait has to come before the two searches below, so that they look at all the child
        // wrote.
        EXPECT_EQ(p.WaitForExit(), c.code) << p.Output() << p.Errors();
        EXPECT_NE(p.Output().find(c.prints), std::string::npos) << p.Output();
        EXPECT_NE(p.Errors().find(c.says), std::string::npos) << p.Errors();
    }
}

}  // namespace
