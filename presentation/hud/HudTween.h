#pragma once
// Plays a HUD tween group whose target may be hidden. A group collects its
// tweens on first use, and a hidden target hides them from the search, so
// the target is shown and the group collected again before it plays.
namespace game {

class TController;

void PlayShown(TController& group);

}  // namespace game
