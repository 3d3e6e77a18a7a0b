#pragma once
// Answers the framework's questions about the player from the player
// document: registers PlayerData's answers as the framework's PlayerFacts.
namespace game {

void RegisterPlayerFactsHooks();

}  // namespace game
