#pragma once
// The level editor's part of the combat core's hooks (CombatHooks): where the
// base of a world's loaded construct map lies, from which tanks that fall
// below it die. Called once at start-up (ConstructGameSceneModule.cpp); a
// second call changes nothing.
namespace game {

void RegisterEditorHooks();

}  // namespace game
