#pragma once
// Lets the framework's scene changes start stand-alone levels: registers the
// battle network manager's stand-alone start and load progress as the
// framework's StandAloneLevelStarter.
namespace game {

void RegisterStandAloneLevelHooks();

}  // namespace game
