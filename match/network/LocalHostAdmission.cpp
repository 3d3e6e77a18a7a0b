/*
 * Decides whether an add-tank request gets a tank on a local host. Install and InstallVouched each
 * hand the battle manager a callback that owns its list of players. A vouched request is first
 * matched to its player and rewritten with that player's tank and shell, then goes through Admit
 * like a plain one. Admit checks the credentials, scans the entity pools for duplicates and free
 * seats, builds the tank, and adds it to the players' pool only once the server has accepted it.
 * Refusals go through Refuse and yield no tank.
 */
#include "match/network/LocalHostAdmission.h"

#include <algorithm>
#include <array>

#include "combat/bodies/NetTankBody.h"
#include "combat/loading/SourcesLoader.h"
#include "combat/weapons/NetTankShellManager.h"
#include "engine/core/Entity.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/DLoger.h"
#include "framework/tools/ResLoader.h"
#include "framework/tools/WireText.h"
#include "match/game/BaseGamePlayMode.h"
#include "match/game/NetGameController.h"
#include "match/network/TankNetWorkManager.h"
#include "netcode/roles/NetworkServer.h"
#include "netcode/transport/NetworkConnection.h"

namespace game {
namespace {

constexpr size_t kMaxNickNameChars = 12;  // as the account server allows

// Compares every byte whatever the first difference, so the time taken
// tells nothing of how much of a guess was right.
bool SameSecret(const std::string& a, const std::string& b) {
    // A length difference already sets diff, so a shared prefix is not enough: "abc" against
    // "abcd" finds three equal bytes and still fails.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// The id and password must match within the same entry; a password that belongs to another account
// does not count.
bool Known(const AddTankMessage& message, const std::vector<LocalHostAdmission::Account>& accounts) {
    for (const auto& account : accounts)
        if (account.id == message.id && SameSecret(account.ppw, message.ppw)) return true;
    return false;
}

void Refuse(netcode::NetworkConnection& connection, int32_t id, const char* why,
            JoinRefusal reason = JoinRefusal::Other) {
    // Only the id and the reason are logged. Callers must still return after this call, as it does
    // not stop the admission by itself.
    DLoger::LError("Refused the add-tank request of account " + std::to_string(id) + ": " + why);
    // The host's own client stays: dropping it would end the host's game.
    if (connection.isLocal()) return;
    // Reliable and ordered: it reaches the joiner before the disconnect.
    connection.Send(JoinRefusedMessage{reason}, netcode::Channels::Reliable);
    connection.Disconnect();
}

}  // namespace

// The preloader's map keeps ownership of a template found there; callers only borrow the pointer.
// An entry without a template is treated like a missing one.
const engine::EntityTemplate* LocalHostAdmission::TankTemplate(TankType type) {
    const auto it = SourcesLoader::dicTanks().find(type);
    if (it != SourcesLoader::dicTanks().end() && it->second) return it->second.get();
    // Before the preloader has it, straight from the resources.
    return ResLoader::Load<engine::EntityTemplate>("0Tanks/" + std::string(TankTypeName(type)));
}

void LocalHostAdmission::Install(std::vector<Account> accounts) {
    // The list is moved into the callback, so it lives as long as the callback does and is fixed
    // at the time of installing.
    TankNetWorkManager::SetServerAdmission(
        [accounts = std::move(accounts)](netcode::NetworkConnection& connection, const AddTankMessage& message) {
            Admit(connection, message, accounts);
        });
}

void LocalHostAdmission::InstallVouched(std::vector<VouchedPlayer> players) {
    TankNetWorkManager::SetServerAdmission(
        [players = std::move(players)](netcode::NetworkConnection& connection, const AddTankMessage& message) {
            AdmitVouched(connection, message, players);
        });
}

TankType LocalHostAdmission::VouchedTank(const VouchedPlayer& player) {
    // The vouched tank is a plain number, and the cast accepts values that name no tank. An empty
    // type name reveals those, and E1 takes their place.
    const auto type = static_cast<TankType>(player.tank);
    return TankTypeName(type).empty() ? TankType::E1 : type;
}

int32_t LocalHostAdmission::VouchedShell(const VouchedPlayer& player, TankType tank) {
    // The family is that of the tank given, not of player.tank, so after a fall back to E1 the
    // shell is checked against E1's weapon. With ids 4 and 5, a vouched 5 stays and a 9 becomes 4.
    const auto ids = NetTankShellManager::GetWeaponTypeIDs(BaseTankBody::GetWeaponTypeByTankType(tank));
    if (std::find(ids.begin(), ids.end(), player.shell) != ids.end()) return player.shell;
    return ids.empty() ? 0 : ids.front();
}

std::string LocalHostAdmission::VouchedScene(const MatchedBattleSetting& setting, const std::string& fallback) {
    // Zero and negative indexes take the fallback without a log line; only a map that was named
    // but is not in the build is reported.
    if (setting.mapIndex <= 0) return fallback;
    const std::string scene = "Game_OL_" + std::to_string(setting.mapIndex);
    if (engine::SceneManager::GetBuildIndexByName(scene) >= 0) return scene;
    DLoger::LError("The matched battle's map " + std::to_string(setting.mapIndex) + " is not in this build; it plays " +
                   fallback);
    return fallback;
}

NetTankBody* LocalHostAdmission::AdmitVouched(netcode::NetworkConnection& connection, const AddTankMessage& message,
                                              const std::vector<VouchedPlayer>& players) {
    // The host only watches a matched battle.
    if (connection.isLocal()) return nullptr;
    // The id and the password must fit the same player, so an unknown id and a wrong password end
    // in the same refusal.
    const auto it = std::find_if(players.begin(), players.end(),
                                 [&](const VouchedPlayer& p) { return p.id == message.id && p.Accepts(message.ppw); });
    if (it == players.end()) {
        Refuse(connection, message.id, "not matched into this battle, or a wrong password", JoinRefusal::WrongPassword);
        return nullptr;
    }
    // A copy, since the request is const. The id, password and player control still come from the
    // request; tank and shell are overwritten.
    AddTankMessage seated = message;
    seated.tankType = VouchedTank(*it);
    // Needs the tank type settled on the line before, because the shell is checked against that
    // tank's weapon.
    seated.shellID = VouchedShell(*it, seated.tankType);
    // Without a vouched nickname the requested one stays and is cleaned in Admit.
    if (!it->nickname.empty()) seated.nickName = it->nickname;
    // A differing claim is logged, not refused: the player is still seated, with the vouched
    // values.
    if (seated.tankType != message.tankType || seated.shellID != message.shellID)
        DLoger::LError("Account " + std::to_string(message.id) +
                       " asked for another tank or shell than its own; it plays its own");
    // The password was checked above; the seat rules are the common ones.
    NetTankBody* tank = Admit(connection, seated, {Account{message.id, message.ppw}});
    // The vouched level counts only for the vouched shell; a replaced one starts at 0.
    if (tank) tank->vouchedShellLevel = seated.shellID == it->shell ? it->shellLevel : 0;
    return tank;
}

NetTankBody* LocalHostAdmission::Admit(netcode::NetworkConnection& connection, const AddTankMessage& message,
                                       const std::vector<Account>& accounts) {
    // Credentials come first, so a request that fails them is told WrongPassword even when the
    // battle is full.
    if (!Known(message, accounts)) {
        Refuse(connection, message.id, "unknown account or wrong password", JoinRefusal::WrongPassword);
        return nullptr;
    }
    // All seats start free; the two loops below mark those held by players and by AI tanks.
    std::array<bool, kSeats> taken{};
    for (const auto& entry : NetGameController::playersEntityPool()) {
        if (!entry) continue;
        // One tank per connection, whatever account the second request names.
        if (entry->identity() && entry->identity()->connectionToClient() == &connection) {
            Refuse(connection, message.id, "the connection already has a tank");
            return nullptr;
        }
        // One seat per account: a second claim would sit beside the real player.
        if (entry->id == message.id) {
            Refuse(connection, message.id, "the account already has a seat", JoinRefusal::AccountSeated);
            return nullptr;
        }
        // Ids outside 0 to 5 hold no seat here, and the range check keeps them from indexing past
        // the array.
        if (entry->seatID() >= 0 && entry->seatID() < kSeats) taken[entry->seatID()] = true;
    }
    for (const auto& entry : NetGameController::aiEntityPool())
        if (entry && entry->seatID() >= 0 && entry->seatID() < kSeats) taken[entry->seatID()] = true;
    // Takes the lowest free seat: with 0, 1 and 3 taken it is 2. With all six taken the search
    // stops at 6, which equals kSeats and means full.
    int seat = 0;
    while (seat < kSeats && taken[seat]) ++seat;
    if (seat == kSeats) {
        Refuse(connection, message.id, "every seat is taken", JoinRefusal::Full);
        return nullptr;
    }

    NetGameController* controller = NetGameController::instance();
    BaseGamePlayMode* mode = controller ? controller->CurrentPlayMode() : nullptr;
    // The running mode has the last word on the type, so the tank built may differ from the one in
    // the request; without a mode the request's type is used.
    const TankType type = mode ? mode->CheckTankType(message.tankType) : message.tankType;
    const engine::EntityTemplate* tmpl = TankTemplate(type);
    if (!tmpl) {
        Refuse(connection, message.id, "no template for the tank type");
        return nullptr;
    }
    engine::Entity* e = engine::Instantiate(*tmpl);
    NetTankBody* tank = e ? e->GetComponent<NetTankBody>() : nullptr;
    if (!tank) {
        // The entity already exists in the world at this point, so it must be destroyed before the
        // request is refused.
        if (e) engine::Object::Destroy(e);
        Refuse(connection, message.id, "the tank template has no tank body");
        return nullptr;
    }
    // The running mode places the seat and names its team, so a player who
    // joins after the start plays for its seat's team like everyone else.
    int team = 0;
    // The default position and team 0 hold when no mode is running; otherwise both are handed to
    // the mode below.
    engine::Vector3 start = BaseGamePlayMode::DefaultStartPos(seat);
    if (mode) {
        mode->OnAddPlayerStartPosAndTeamID(*tank, seat, team, start);
        e->transform().SetRotation(mode->GetStartRotBySeatID(seat));
    }
    e->transform().SetPosition(start);
    // Identity, name, seat, team and shell are all set before the server adds the player, so the
    // tank is complete when it is spawned.
    tank->id = message.id;
    tank->privatePW = message.ppw;
    // The joiner's own text goes to every peer's rows and lines: plain, and no longer than a nickname may be.
    tank->SetNickName(WireText::Plain(message.nickName, kMaxNickNameChars));
    tank->SetSeatID(seat);
    tank->SetTeamID(team);
    tank->SetControledByPlayer(message.playerControl);
    tank->SetSelectedShellType(static_cast<ExplosionObjectType>(message.shellID));
    auto& server = e->world().Service<netcode::NetworkServer>();
    // On failure the tank is taken out of the pools and destroyed, so the refused request leaves
    // no seat occupied.
    if (!server.AddPlayerForConnection(connection, *e)) {
        NetGameController::RemoveEntityFromPool(*tank);
        engine::Object::Destroy(e);
        Refuse(connection, message.id, "the tank could not be spawned");
        return nullptr;
    }
    // From here on the scan at the top of Admit sees this tank: its seat, its account and its
    // connection count as taken for the next request.
    NetGameController::playersEntityPool().push_back(tank);
    return tank;
}

}  // namespace game
