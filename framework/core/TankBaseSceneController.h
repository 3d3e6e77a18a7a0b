#pragma once
// The game's scene controller base, with the queries that tell the kind of
// scene from its name alone:
//
//   "0Start", "1Home", "Game_OL_<map>", "Game_SA_<tank type>_<level>",
//   "Game_SA_Training", "Game_SHOW_<tank type>", "ConstructScene" (editor),
//   "ConstructTestScene" (test play of an edited map)
//
// A malformed stand-alone name reads as level 0 of E1, never as an error.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "vocab/TankType.h"
#include "framework/core/BaseSceneController.h"

namespace game {

enum class TankSceneType : int32_t {
    StartScene = 0,
    HomeScene = 1,
    GameOnLine = 2,
    GameStandAlone = 3,
    Training = 4,  // the training ground and the editor's test scene
    ShowSkill = 5,
};

enum class GameSceneType : int32_t {
    OnLine = 0,
    StandAlone = 1,  // the training ground among them
    NotGameScene = 2,
};

class TankBaseSceneController : public BaseSceneController {
public:
    // The active scene's type, recomputed only when its name changes (the
    // last name and type are kept per world).
    static TankSceneType GetSceneType();
    // Of a scene name or path (folders and the scene-file extension are ignored).
    static TankSceneType GetSceneType(std::string_view sname);
    static bool IsSceneType(std::initializer_list<TankSceneType> sceneTypes);
    static GameSceneType GetGameSceneType();

    // stand-alone levels
    static int GetCurrentStandAloneSceneIndex();
    static TankType GetCurrentStandAloneSceneStageIndex();
    static TankType GetStandAloneSceneTankType();

    // The active name without "Game_OL_" or "Game_SA_".
    static std::string GetCurrentSceneNameSimple();
    // The build's online maps, in build order; computed once per world.
    static const std::vector<std::string>& OnlineScenes();

    // scene changes: stand-alone levels start through the battle manager's
    // server role, behind the curtain
    static bool IsLastLevelOfStage();
    static void GoToStandAloneScene(const std::string& sceneName);
    static void GoToStandAloneScene(TankType tType, int levelIndex);
    static void GoToShowTankScene(TankType tType);
};

}  // namespace game
