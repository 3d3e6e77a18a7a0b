#pragma once
// One battle host child of the account server: the program started with
// pipes on its standard input and output, the input written and closed, and
// every output line handed to the main thread as it arrives. The pipes and
// the child's exit are watched on this object's own I/O thread, so the
// server's loop never blocks on the child; every event is posted to the
// main thread through the actor.
//
// Nothing of what goes to the child's standard input is logged or put on
// its command line. The child inherits no descriptor but the two pipes and
// standard error. A child still running when the object goes is killed and
// reaped; every child is reaped.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class IMainThreadAsync;

class BattleHostProcess {
public:
    static constexpr size_t MAX_LINE = 8192;  // a longer output line ends the reading

    struct Events {
        std::function<void(const std::string& line)> onLine;  // without its line end
        // The deadline passed before Ready was called; the child is killed.
        std::function<void()> onDeadline;
        // The child has ended and been reaped; its wait status.
        std::function<void(int status)> onExit;
    };

    BattleHostProcess(IMainThreadAsync& mainThread, Events events);
    ~BattleHostProcess();
    BattleHostProcess(const BattleHostProcess&) = delete;
    BattleHostProcess& operator=(const BattleHostProcess&) = delete;

    // Starts program with args (args[0] is the program's name), writes input
    // to its standard input and closes it. The deadline (seconds) runs until
    // Ready. False with a reason for a person when nothing was started.
    bool Start(const std::string& program, const std::vector<std::string>& args, std::string input,
               double deadlineSeconds, std::string* error);
    // The child said what it was waiting to hear: the deadline is off.
    void Ready();
    pid_t pid() const;

private:
    struct Io;
    std::shared_ptr<Io> io_;
};

}  // namespace game
