#pragma once
// The lines of a lobby driver script, one command a line: pointer clicks on
// entities by path, answers to the open alert, text typed into input
// fields, swipes and taps on the screen (at a point or where an entity is seen), waits in game seconds and waits
// for a scene, an alert text, a printed line or an active entity with a time
// limit, and the app sent to the background and back (pause). Blank lines and lines
// starting with '#' are skipped. A line that does not parse stops the whole
// script before anything runs; the reason names the line, never its bytes.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tankgame {

struct LobbyCommand {
    enum class Kind {
        Click,
        Alert,
        Type,
        Swipe,
        Tap,
        TapEntity,
        Wait,
        UntilScene,
        UntilAlert,
        UntilLine,
        UntilActive,
        Pause
    };

    Kind kind = Kind::Wait;
    int line = 0;          // from 1
    std::string path;      // click, type, tap on an entity, until active: the entity path
    std::string text;      // type: the text; until: the scene name, alert text or the start of a printed line
    bool yes = false;      // alert
    float x1 = 0, y1 = 0;  // swipe, tap: screen pixels
    float x2 = 0, y2 = 0;  // swipe
    int frames = 0;        // swipe
    double seconds = 0;    // wait, until
};

struct LobbyScriptError {
    int line = 0;
    std::string reason;
};

std::variant<std::vector<LobbyCommand>, LobbyScriptError> ParseLobbyScript(std::string_view script);

}  // namespace tankgame
