#pragma once
// The battle presentation's part of the combat core's hooks (CombatHooks):
// the local player's tank gets its joystick, its turret the tap-to-fire input
// and the camera rig's follower follows it; area explosions shake the world's
// battle camera; the revive countdown shows on the world's HUD. Called once
// at start-up (RegisterPresentationTypes); a second call changes nothing.
namespace game {

void RegisterPresentationHooks();

}  // namespace game
