#pragma once
// The headless lobby: boots the build's first scene against an account
// server and plays a driver script on the real scenes, as a player's
// fingers would. It prints a line for every scene entered, every view
// presented or closed and every alert text, so a script's run reads as what
// the player saw.
#include <string>
#include <memory>
#include <vector>

#include "apps/tankgame/LobbyScript.h"
#include "apps/tankgame/ServerLogin.h"

namespace tankgame {

// Runs the commands in order in a fresh world. Returns the exit code: 0 once
// the last command is done, 1 (the reason on standard error) when a path is
// missing or inactive, no alert is open to answer, or an `until` runs out.
int RunLobbyScript(const ServerAddress& address, const std::vector<LobbyCommand>& commands);

// The same without an account server: after the build's first scene it goes
// to `scene` (the editor's, say) and plays the commands there, frame after
// frame as fast as they run (a wait counts the game's own seconds). The
// editor's map records are printed as they are loaded and saved, a test
// play's mission steps and the deaths of the map's tanks as they come; the
// player's tank in a test play is driven by the player's tree. With
// `seconds` above 0 the run fails (1) when the script has not ended by then.
int RunSceneScript(const std::string& scene, const std::vector<LobbyCommand>& commands, double seconds = 0);
// The same lines played on a level or scene that runs without an account
// server: the run calls Step() before each of its frames, and the script
// takes its turn between them (a wait or an until spans frames). It prints
// the views and alerts it meets, as the lobby run does.
class FrameScript {
public:
    explicit FrameScript(std::vector<LobbyCommand> commands);
    ~FrameScript();
    FrameScript(const FrameScript&) = delete;
    FrameScript& operator=(const FrameScript&) = delete;

    // Runs what is due now; 0, or 1 once a command has failed (the reason on
    // standard error, and nothing more runs).
    int Step();
    bool done() const { return next_ >= commands_.size() && !waiting_; }

private:
    struct Printer;
    std::vector<LobbyCommand> commands_;
    size_t next_ = 0;
    bool waiting_ = false;
    double waitEnd_ = 0;   // unscaled seconds
    size_t lineFrom_ = 0;  // the printed lines an until line looks past
    int code_ = 0;
    std::unique_ptr<Printer> printer_;
};

}  // namespace tankgame
