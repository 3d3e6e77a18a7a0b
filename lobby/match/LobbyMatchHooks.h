#pragma once
// Fills the hooks below the lobby that reach the account server's match
// settings: the tank settings' level-limit button sends through the
// player-info module of its world (nothing goes without a server).
namespace game {

void RegisterLobbyMatchHooks();

}  // namespace game
