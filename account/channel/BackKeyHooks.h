#pragma once
// Gives the back key to the distribution channel first: registers the
// channel controller as the application controller's back-key handler.
namespace game {

void RegisterBackKeyHooks();

}  // namespace game
