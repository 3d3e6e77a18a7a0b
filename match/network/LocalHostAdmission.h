#pragma once
// The admission of a local host (the app's own host, a test's battle): the
// battle server's admission is not part of this client, so a host that lets
// remote clients join checks each add-tank request against the accounts it
// was given and seats the tank itself. A request whose id and password do
// not match, or that finds every seat taken, is refused and its connection
// dropped; the password never reaches a log line.
//
// A battle the account server matched is admitted from what that server
// vouched for (InstallVouched): only the vouched accounts, each proving
// itself with the server-issued password it sends today against the
// server's stored check, and each seated with its own vouched tank, shell
// and nickname whatever its request claims. The host's own client watches
// and takes no seat.
#include <cstdint>
#include <string>
#include <vector>

#include "combat/net/AddTankMessage.h"
#include "wire/battle/MatchedBattle.h"

#include "vocab/TankType.h"

namespace engine {
class EntityTemplate;
}
namespace netcode {
class NetworkConnection;
}

namespace game {

class NetTankBody;

class LocalHostAdmission {
public:
    struct Account {
        int32_t id = 0;
        std::string ppw;
    };
    static constexpr int kSeats = 6;

    // Installs the admission on the current world's battle manager.
    static void Install(std::vector<Account> accounts);

    // Installs the admission of a matched battle on the current world's
    // battle manager.
    static void InstallVouched(std::vector<VouchedPlayer> players);
    static NetTankBody* AdmitVouched(netcode::NetworkConnection& connection, const AddTankMessage& message,
                                     const std::vector<VouchedPlayer>& players);
    // The vouched tank if it is one, else E1.
    static TankType VouchedTank(const VouchedPlayer& player);
    // The vouched shell if the tank's weapon fires it, else the weapon's first.
    static int32_t VouchedShell(const VouchedPlayer& player, TankType tank);

    // The tank seated for the request; none when it was refused.
    static NetTankBody* Admit(netcode::NetworkConnection& connection, const AddTankMessage& message,
                              const std::vector<Account>& accounts);

    // The online scene a matched battle plays: "Game_OL_{mapIndex}" when the
    // build has it, else fallback (a map index of 0 leaves the choice to the
    // host).
    static std::string VouchedScene(const MatchedBattleSetting& setting, const std::string& fallback);

    // The preloaded template of the type, else the one under "0Tanks/".
    static const engine::EntityTemplate* TankTemplate(TankType type);
};

}  // namespace game
