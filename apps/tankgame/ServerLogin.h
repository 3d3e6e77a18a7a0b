#pragma once
// The app's online start: logs in to an account server as this device's
// visitor (registering on the first run), then prints the player's id and
// nickname. The device keeps its credentials in the data folder, so a later
// run logs in as the same player.
#include <string>
#include <string_view>

namespace tankgame {

struct ServerAddress {
    std::string host;
    int port = 0;
};

// "HOST:PORT" (or "[V6]:PORT"); false for anything else, a port outside
// 1-65535 included.
bool ParseServerAddress(std::string_view text, ServerAddress& out);

// Runs until the login completes or is refused, or until timeoutSeconds of
// wall-clock time pass. Returns the process exit code: 0 after printing the
// player, 1 when no login came.
int RunServerLogin(const ServerAddress& address, double timeoutSeconds);

}  // namespace tankgame
