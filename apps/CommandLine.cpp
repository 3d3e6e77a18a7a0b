/*
 * Wraps CLI11 so that a program binds options to its own variables and then calls Parse. Options
 * that take a value go through Value, whose accept function reads the text and writes the variable
 * only if it is acceptable; a refusal is thrown as a ValidationError, which Parse prints and turns
 * into exit code 2. Variables are held by reference and must live until Parse returns. The free
 * functions read numbers strictly, apply the log level and check folders.
 */
#include "apps/CommandLine.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/core/Debug.h"
#include "framework/core/DLoger.h"

namespace apps {

namespace fs = std::filesystem;

// The app_ initialiser reads program_, so program_ must be declared before app_ in the class:
// members are initialised in declaration order.
CommandLine::CommandLine(std::string program, std::string description, std::string version)
    : program_(std::move(program)), app_(std::make_unique<CLI::App>(std::move(description), program_)) {
    app_->set_version_flag("--version", program_ + " " + version, "print the version and exit");
    app_->set_help_flag("-h,--help", "print this text and exit");
    app_->get_formatter()->column_width(28);
}

// Destroying the unique_ptr needs the complete CLI::App type, which the CLI11 header supplies in
// this file.
CommandLine::~CommandLine() = default;

// The text in what has to read on after "needs", as in "--count needs a whole number from 1 to
// 10". An installed refusal_ replaces the whole message and is given the rejected value.
std::string CommandLine::Refuse(const std::string& name, const std::string& what, const std::string& value) const {
    return refusal_ ? refusal_(name, value) : name + " needs " + what;
}

void CommandLine::Flag(const std::string& name, bool& out, const std::string& help) { app_->add_flag(name, out, help); }

// The callback runs during Parse, long after this call returns, so it keeps its own copies of
// name, what and accept. It also holds this, so the object must stay at its address until then.
void CommandLine::Value(const std::string& name, const std::string& typeName, const std::string& help,
                        const std::string& what, std::function<bool(const std::string&)> accept) {
    // Zero or one value per use: an option with nothing after it, or with
    // another option after it, reaches the check below with the empty text
    // instead of taking the next option as its value.
    app_->add_option_function<std::vector<std::string>>(
            name,
            [this, name, what, accept = std::move(accept)](const std::vector<std::string>& values) {
                // A repeated option is checked use by use and the last one stands: 3 then 5 leaves
                // 5. One bad use refuses the command line, though earlier uses have already been
                // written. Empty text is refused here, so accept never sees it.
                for (const std::string& v : values)
                    if (v.empty() || !accept(v)) throw CLI::ValidationError(Refuse(name, what, v));
            },
            help)
        ->expected(0, 1)
        ->allow_extra_args(false)  // a word after the value is no second value of it
        ->type_name(typeName)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void CommandLine::Text(const std::string& name, std::string& out, const std::string& typeName, const std::string& what,
                       const std::string& help) {
    Value(name, typeName, help, what, [&out](const std::string& v) {
        out = v;
        return true;
    });
}

void CommandLine::WholeNumber(const std::string& name, int64_t& out, int64_t low, int64_t high,
                              const std::string& typeName, const std::string& help) {
    Value(name, typeName, help, "a whole number from " + std::to_string(low) + " to " + std::to_string(high),
          [&out, low, high](const std::string& v) { return ReadWholeNumber(v, low, high, out); });
}

void CommandLine::WholeNumber(const std::string& name, int& out, int low, int high, const std::string& typeName,
                              const std::string& help) {
    Value(name, typeName, help, "a whole number from " + std::to_string(low) + " to " + std::to_string(high),
          [&out, low, high](const std::string& v) {
              int64_t n = 0;
              // The range is checked on the 64-bit value, so 3000000000 is refused instead of
              // wrapping, and the cast below loses nothing.
              if (!ReadWholeNumber(v, low, high, n)) return false;
              out = static_cast<int>(n);
              return true;
          });
}

void CommandLine::WholeNumber(const std::string& name, uint32_t& out, uint32_t low, uint32_t high,
                              const std::string& typeName, const std::string& help) {
    Value(name, typeName, help, "a whole number from " + std::to_string(low) + " to " + std::to_string(high),
          [&out, low, high](const std::string& v) {
              int64_t n = 0;
              // Reading as signed 64-bit covers all of uint32_t and keeps the sign: "-1" stays -1
              // and falls below low, where an unsigned conversion would make it 4294967295.
              if (!ReadWholeNumber(v, low, high, n)) return false;
              out = static_cast<uint32_t>(n);
              return true;
          });
}

void CommandLine::Number(const std::string& name, double& out, double low, double high, const std::string& typeName,
                         const std::string& help) {
    // Two %g numbers of at most 13 characters each, such as -1.79769e+308, fit with the words in
    // 64 bytes.
    char range[64];
    std::snprintf(range, sizeof range, "a number from %g to %g", low, high);
    Value(name, typeName, help, range,
          [&out, low, high](const std::string& v) { return ReadNumber(v, low, high, out); });
}

void CommandLine::LogLevelOption(LogLevel& out) {
    Value("--log-level", "LEVEL",
          "what of the system log reaches standard error: error, warning (the default), info or debug",
          "one of error, warning, info, debug", [&out](const std::string& v) {
              if (v == "error") out = LogLevel::Error;
              else if (v == "warning") out = LogLevel::Warning;
              else if (v == "info") out = LogLevel::Info;
              else if (v == "debug") out = LogLevel::Debug;
              else return false;
              return true;
          });
    // The empty group name keeps --quiet out of the help text; it has the effect of --log-level
    // error.
    app_->add_flag_callback("--quiet", [&out] { out = LogLevel::Error; })->group("");
}

void CommandLine::Footer(const std::string& text) { app_->footer(text); }

// Returns -1 when the program should go on, otherwise its exit code: 0 after help or version, 2
// after a bad command line. The handlers for particular errors must stay above the one for
// CLI::ParseError, their base class, which would otherwise catch them all.
int CommandLine::Parse(int argc, char** argv) {
    try {
        app_->parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app_->help().c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::puts(e.what());
        return 0;
    } catch (const CLI::ValidationError& e) {
        std::fprintf(stderr, "%s: %s\n", program_.c_str(), e.what());
        return 2;
    } catch (const CLI::ExtrasError&) {
        const std::vector<std::string> extras = app_->remaining();
        // Only the first unknown word is named, even when there are several.
        const std::string first = extras.empty() ? std::string() : extras.front();
        std::fprintf(stderr, "%s: bad option '%s' (see --help)\n", program_.c_str(), first.c_str());
        return 2;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "%s: %s (see --help)\n", program_.c_str(), e.what());
        return 2;
    }
    return -1;
}

bool ReadWholeNumber(std::string_view text, int64_t low, int64_t high, int64_t& out) {
    int64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so the end pointer is compared too:
    // "12x" and "0x10" are refused. Leading spaces and a plus sign are refused as well, and out
    // keeps its old value on every refusal.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || v < low || v > high) return false;
    out = v;
    return true;
}

// "inf", "nan" and 1e300 are refused: a loop would never end on them.
bool ReadNumber(std::string_view text, double low, double high, double& out) {
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars accepts "inf" and "nan", and a NaN would pass both range comparisons because each
    // is false for it; isfinite is what stops it.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) || v < low ||
        v > high)
        return false;
    out = v;
    return true;
}

void ApplyLogLevel(LogLevel level) {
    // These starting values are the Warning setting, which is why that case below only breaks. The
    // engine console and the framework logger filter separately, so both are set.
    engine::ConsoleLevel console = engine::ConsoleLevel::Warning;
    game::LogLevel framework = game::LogLevel::warning;
    switch (level) {
        case LogLevel::Error:
            console = engine::ConsoleLevel::Error;
            framework = game::LogLevel::Error;
            break;
        case LogLevel::Warning: break;
        case LogLevel::Info:
            console = engine::ConsoleLevel::Info;
            framework = game::LogLevel::Module;
            break;
        case LogLevel::Debug:
            console = engine::ConsoleLevel::Debug;
            framework = game::LogLevel::Test;
            break;
    }
    engine::Debug::SetConsoleLevel(console);
    game::DLoger::SetCurrentLevel(framework);
    // Markup is stripped only when standard error is a terminal; output sent to a file or pipe
    // keeps it.
    engine::Debug::SetConsoleStripsMarkup(::isatty(STDERR_FILENO) == 1);
}

// True when the folder exists or has been made. Only the last level is created: "run/data" is
// refused while "run" is missing. The filesystem calls take an error_code, so a failure ends in a
// message and false, not an exception.
bool PrepareDataDir(std::string_view program, const std::string& dir) {
    const std::string p(program);
    if (dir.empty()) {
        std::fprintf(stderr, "%s: the data folder needs a name\n", p.c_str());
        return false;
    }
    fs::path path = fs::path(dir).lexically_normal();
    if (!path.has_filename() && path != path.root_path()) path = path.parent_path();  // "a/b/" is "a/b"
    std::error_code ec;
    if (fs::exists(path, ec)) {
        if (fs::is_directory(path, ec)) return true;
        std::fprintf(stderr, "%s: the data folder '%s' is not a folder\n", p.c_str(), dir.c_str());
        return false;
    }
    // A bare name such as "data" has no parent path, so the current folder stands in for it.
    const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (!fs::is_directory(parent, ec)) {
        std::fprintf(stderr, "%s: cannot make the data folder '%s': '%s' %s\n", p.c_str(), dir.c_str(),
                     parent.string().c_str(), fs::exists(parent, ec) ? "is not a folder" : "does not exist");
        return false;
    }
    fs::create_directory(path, ec);
    // The return value of create_directory is not used, since it is also false when the folder
    // appeared after the check above; what counts is that a folder is there now.
    if (ec || !fs::is_directory(path, ec)) {
        std::fprintf(stderr, "%s: cannot make the data folder '%s': %s\n", p.c_str(), dir.c_str(),
                     ec ? ec.message().c_str() : "it is not a folder");
        return false;
    }
    return true;
}

// Unlike PrepareDataDir this creates nothing: the folder must already be there.
bool CheckResourceFolder(std::string_view program, const std::string& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    std::fprintf(stderr, "%s: no resource folder '%s'%s\n", std::string(program).c_str(), dir.c_str(),
                 fs::exists(dir, ec) ? " (it is a file)" : "");
    return false;
}

}  // namespace apps
