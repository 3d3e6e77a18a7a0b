/*
 * Turns a driver script into the list of commands that the runs declared in LobbyRun.h take.
 * ParseLobbyScript cuts the text into lines and hands each one that is neither blank nor a comment
 * to ParseLine, which picks the command by its first word and eats the rest word by word through
 * NextWord. Parsing is strict: missing, surplus or out-of-range arguments refuse the line, and the
 * first refused line ends the parse with its number and reason, so a script is accepted whole or
 * not at all. The helpers work on views into the caller's text, and only what a command keeps is
 * copied into strings.
 */
#include "apps/tankgame/LobbyScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace tankgame {
namespace {

constexpr double kMaxSeconds = 24 * 3600;
constexpr int kMaxFrames = 100000;

// Newlines are not stripped, as the caller has already split on them; the carriage return is, so
// scripts with Windows line ends parse alike.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The next word, and the rest after it without its leading blanks.
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    // With no blank left, end is npos: substr then yields the whole remainder as the word, and
    // rest becomes empty. An empty word therefore means that the arguments have run out.
    const size_t end = rest.find_first_of(" \t");
    const std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : Trim(rest.substr(end));
    return word;
}

std::optional<double> Number(std::string_view word) {
    double v = 0;
    const auto r = std::from_chars(word.data(), word.data() + word.size(), v);
    // The whole word must be used up, so "5s" is refused. from_chars also reads "inf" and "nan",
    // which the isfinite test turns away.
    if (word.empty() || r.ec != std::errc() || r.ptr != word.data() + word.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> Seconds(std::string_view word) {
    const auto v = Number(word);
    if (!v || *v < 0 || *v > kMaxSeconds) return std::nullopt;
    return v;
}

// Fills reason only when it returns nullopt. The command's line number is left for the caller to
// set.
std::optional<LobbyCommand> ParseLine(std::string_view line, std::string& reason) {
    std::string_view rest = line;
    const std::string_view verb = NextWord(rest);
    LobbyCommand c;
    auto fail = [&](const char* why) -> std::optional<LobbyCommand> {
        reason = why;
        return std::nullopt;
    };
    if (verb == "click") {
        c.kind = LobbyCommand::Kind::Click;
        c.path = std::string(NextWord(rest));
        if (c.path.empty() || !rest.empty()) return fail("click needs one entity path");
    } else if (verb == "alert") {
        c.kind = LobbyCommand::Kind::Alert;
        const std::string_view answer = NextWord(rest);
        if ((answer != "yes" && answer != "no") || !rest.empty()) return fail("alert needs yes or no");
        c.yes = answer == "yes";
    } else if (verb == "type") {
        c.kind = LobbyCommand::Kind::Type;
        c.path = std::string(NextWord(rest));
        // What follows the path is kept as one text, inner blanks included.
        c.text = std::string(rest);
        if (c.path.empty()) return fail("type needs an entity path and a text");
    } else if (verb == "swipe") {
        c.kind = LobbyCommand::Kind::Swipe;
        std::optional<double> v[5];
        // Reads five words even when fewer are there: a missing one comes back empty, and Number
        // makes it nullopt for the check below.
        for (auto& x : v) x = Number(NextWord(rest));
        for (const auto& x : v)
            if (!x) return fail("swipe needs X1 Y1 X2 Y2 FRAMES");
        // Checked before the cast to int further down, which is then exact and in range.
        if (!rest.empty() || *v[4] < 1 || *v[4] > kMaxFrames || *v[4] != std::floor(*v[4]))
            return fail("swipe needs X1 Y1 X2 Y2 FRAMES, with FRAMES a whole number from 1");
        c.x1 = static_cast<float>(*v[0]);
        c.y1 = static_cast<float>(*v[1]);
        c.x2 = static_cast<float>(*v[2]);
        c.y2 = static_cast<float>(*v[3]);
        c.frames = static_cast<int>(*v[4]);
    } else if (verb == "tap") {
        c.kind = LobbyCommand::Kind::Tap;
        // The first word decides the form: "tap 120 40" is a point, "tap Menu/Ok" an entity. A
        // path that reads as a number is thus taken for X.
        const std::string_view first = NextWord(rest);
        const auto x = Number(first);
        if (!x) {
            // A word that is no number names the entity whose place is tapped.
            c.kind = LobbyCommand::Kind::TapEntity;
            c.path = std::string(first);
            if (c.path.empty() || !rest.empty()) return fail("tap needs X Y or one entity path");
            return c;
        }
        const auto y = Number(NextWord(rest));
        if (!y || !rest.empty()) return fail("tap needs X Y or one entity path");
        c.x1 = static_cast<float>(*x);
        c.y1 = static_cast<float>(*y);
    } else if (verb == "wait") {
        c.kind = LobbyCommand::Kind::Wait;
        const auto s = Seconds(NextWord(rest));
        if (!s || !rest.empty()) return fail("wait needs SECONDS from 0 to a day");
        c.seconds = *s;
    } else if (verb == "pause") {
        c.kind = LobbyCommand::Kind::Pause;
        if (!rest.empty()) return fail("pause takes nothing");
    } else if (verb == "until") {
        const std::string_view what = NextWord(rest);
        // The limit is the last word; an alert text may hold blanks.
        const size_t last = rest.find_last_of(" \t");
        // For "until alert Not enough gold 5", rest is "Not enough gold 5" here; the last blank
        // splits it into the subject "Not enough gold" and a limit of 5. A lone word has no blank,
        // leaves both parts empty and is refused below.
        const auto s = last == std::string_view::npos ? std::nullopt : Seconds(rest.substr(last + 1));
        const std::string_view subject =
            last == std::string_view::npos ? std::string_view() : Trim(rest.substr(0, last));
        if (what == "scene") {
            c.kind = LobbyCommand::Kind::UntilScene;
        } else if (what == "alert") {
            c.kind = LobbyCommand::Kind::UntilAlert;
        } else if (what == "line") {
            c.kind = LobbyCommand::Kind::UntilLine;
        } else if (what == "active") {
            c.kind = LobbyCommand::Kind::UntilActive;
        } else {
            return fail("until needs scene NAME, alert TEXT, line TEXT or active PATH, then SECONDS");
        }
        if (!s || subject.empty())
            return fail("until needs scene NAME, alert TEXT, line TEXT or active PATH, then SECONDS");
        if ((c.kind == LobbyCommand::Kind::UntilScene || c.kind == LobbyCommand::Kind::UntilActive) &&
            subject.find_first_of(" \t") != std::string_view::npos)
            return fail("a scene name or an entity path has no blanks");
        if (c.kind == LobbyCommand::Kind::UntilActive) c.path = std::string(subject);
        c.text = std::string(subject);
        c.seconds = *s;
    } else {
        return fail("unknown command");
    }
    return c;
}

}  // namespace

std::variant<std::vector<LobbyCommand>, LobbyScriptError> ParseLobbyScript(std::string_view script) {
    std::vector<LobbyCommand> commands;
    size_t start = 0;
    // Uses <= so that text after the last newline still counts as a line; a missing newline is
    // clamped to the end, and start then passes the size and ends the loop. Skipped lines are
    // numbered too, so an error points at the script's real line.
    for (int number = 1; start <= script.size(); ++number) {
        const size_t end = std::min(script.find('\n', start), script.size());
        const std::string_view line = Trim(script.substr(start, end - start));
        start = end + 1;
        // A # marks a comment only at the start of a line; further in it belongs to the arguments.
        if (line.empty() || line.front() == '#') continue;
        std::string reason;
        std::optional<LobbyCommand> c = ParseLine(line, reason);
        if (!c) return LobbyScriptError{number, std::move(reason)};
        c->line = number;
        commands.push_back(std::move(*c));
    }
    return commands;
}

}  // namespace tankgame
