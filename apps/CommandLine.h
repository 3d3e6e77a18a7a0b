#pragma once
// The programs' command lines, read the way users expect (`--help`,
// `--version`, `--name value` or `--name=value`), and the start-up checks
// they share. Every value is read by our own reader, which refuses what the
// program cannot run on with a sentence that says what the option needs; a
// value option given without its value (at the end, or followed by another
// option) is refused the same way, never read as a value. What a command
// line refuses ends the program with exit code 2.
//
// Adding an option is one call:
//
//   cli.WholeNumber("--players", options.players, 2, 6, "N", "how many players the host waits for");
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace apps {

// How much of the system log reaches standard error.
enum class LogLevel { Error, Warning, Info, Debug };

class CommandLine {
public:
    // `program` names the program in --help, --version and refusals.
    CommandLine(std::string program, std::string description, std::string version);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // The refusal of a value, from the option's name and the text given
    // (empty when none was): by default "NAME needs WHAT".
    using Refusal = std::function<std::string(const std::string& name, const std::string& value)>;
    // Each option's refusal instead: accountd names the option and its value.
    void SetRefusal(Refusal refusal) { refusal_ = std::move(refusal); }

    // options; `what` completes "NAME needs ..." in a refusal
    void Flag(const std::string& name, bool& out, const std::string& help);
    // `accept` reads the text into the caller's variable and returns false to refuse it.
    void Value(const std::string& name, const std::string& typeName, const std::string& help, const std::string& what,
               std::function<bool(const std::string&)> accept);
    // A text that may not be empty.
    void Text(const std::string& name, std::string& out, const std::string& typeName, const std::string& what,
              const std::string& help);
    void WholeNumber(const std::string& name, int64_t& out, int64_t low, int64_t high, const std::string& typeName,
                     const std::string& help);
    void WholeNumber(const std::string& name, int& out, int low, int high, const std::string& typeName,
                     const std::string& help);
    void WholeNumber(const std::string& name, uint32_t& out, uint32_t low, uint32_t high, const std::string& typeName,
                     const std::string& help);
    // A finite number within [low, high].
    void Number(const std::string& name, double& out, double low, double high, const std::string& typeName,
                const std::string& help);
    // --log-level, and --quiet as the short form of --log-level error that
    // scripts of earlier versions pass (left out of --help).
    void LogLevelOption(LogLevel& out);
    // Text printed after the options in --help.
    void Footer(const std::string& text);

    // Returns -1 to run; 0 after --help or --version (printed on standard
    // output); 2 after a refusal, printed on standard error.
    int Parse(int argc, char** argv);

private:
    std::string Refuse(const std::string& name, const std::string& what, const std::string& value) const;

    std::string program_;
    std::unique_ptr<CLI::App> app_;
    Refusal refusal_;
};

// readers: the whole text or nothing
bool ReadWholeNumber(std::string_view text, int64_t low, int64_t high, int64_t& out);
bool ReadNumber(std::string_view text, double low, double high, double& out);

// Sets the console's level and the framework logger's level to `level`,
// and leaves markup out when standard error is a terminal.
void ApplyLogLevel(LogLevel level);

// start-up checks, each printing "PROGRAM: ..." on standard error when it fails
// A data folder is made now, only when its parent exists: a mistyped path is
// an error at start rather than a tree of new folders or a run that saves
// nothing.
bool PrepareDataDir(std::string_view program, const std::string& dir);
// A resource root must be a folder.
bool CheckResourceFolder(std::string_view program, const std::string& dir);

}  // namespace apps
