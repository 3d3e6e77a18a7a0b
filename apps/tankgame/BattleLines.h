#pragma once
// What both battle runs of the app print and do alike, the team fight over
// loopback and a battle the lobby's match started: the result lines from the
// host's rows, and the behaviour tree that drives the local player's tank.
#include <functional>
#include <string>
#include <vector>

#include "combat/net/NetSimplePVPReport.h"

namespace game {
class BaseCampObject;
}

namespace tankgame {

const char* TeamName(int team);
const char* ResultName(int result);

// The result as every process prints it, from the rows the host sent; a
// player this process saw leave is marked so.
std::vector<std::string> ResultLines(int teamA, int teamB, const std::vector<game::NetSimplePVPReport>& rows,
                                     const std::function<bool(const std::string&)>& left);

// The local player's tank takes the behaviour tree in place of a person,
// heading for the nearest living enemy.
void DriveWithAI(game::BaseCampObject& player);

}  // namespace tankgame
