#pragma once
// The end-to-end scripts under scripts/ as a test runs them: from the
// source tree, against this build's tankgame and accountd (the scripts take
// TANKGAME and ACCOUNTD instead of building), in a folder of the test's own.
#include <chrono>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#ifndef GAME_TANKGAME_PATH
#error "the test program learns the path of tankgame from its build"
#endif
#ifndef GAME_ACCOUNTD_PATH
#error "the test program learns the path of accountd from its build"
#endif
#ifndef GAME_SOURCE_DIR
#error "the test program learns the source tree from its build"
#endif

namespace e2e {

struct ScriptRun {
    int code = -1;
    std::string out;  // what the script printed
    std::string err;
};

// Runs scripts/<script> with its arguments and waits at most `limit`.
inline ScriptRun RunRepoScript(const std::string& script, std::vector<std::string> args, std::chrono::seconds limit) {
    testsupport::TempDir dir;
    std::vector<std::string> argv{"/bin/bash", std::string(GAME_SOURCE_DIR) + "/scripts/" + script};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::ChildProcess run(
        dir.path(), script, std::move(argv), {},
        {std::string("TANKGAME=") + GAME_TANKGAME_PATH, std::string("ACCOUNTD=") + GAME_ACCOUNTD_PATH});
    ScriptRun result;
    result.code = run.WaitForExit(limit);
    result.out = run.Output();
    result.err = run.Errors();
    return result;
}

}  // namespace e2e
