#pragma once
// The editor scene's controls around its map builder: the tool-mode and
// level labels, the palette of the catalogue templates offered in the map's
// mode, and the buttons for mode, box, undo, redo, view turning and
// quitting (bound on the scene's template to the ButtonAPI_ operations).
// One per world.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/TButton.h"

namespace engine {
class Sprite;
class Text;
class World;
}  // namespace engine

namespace game {

class ConstructObjUIButton;
enum class ConstructMode : int;

class ConstructUIController : public TEngineBehaviour {
public:
    static constexpr std::string_view HOME_SCENE = "1Home";
    static constexpr std::string_view MSG_QUIT_QUERY = "当前场景已修改，是否保存地图后退出？";
    static constexpr int LEVEL_COUNT = 16;

    static ConstructUIController* Instance(const engine::World& world);

    // The two labels' texts for a tool mode.
    static std::string BuildDeleteText(ConstructMode mode);
    static std::string BatchModeText(ConstructMode mode);

    // template data
    engine::Handle<engine::Text> buildDeleteText;
    engine::Handle<engine::Text> batchModeText;
    engine::Handle<engine::Text> levelText;  // may be absent
    // the palette; the first one is the pattern the others are copied from
    std::vector<engine::Handle<ConstructObjUIButton>> uibuttons;
    std::vector<engine::Sprite*> btnSprites;  // palette images, named by type id
    std::map<std::string, engine::Sprite*, std::less<>> DicSprites;

    // The palette image of the name; none when the scene has none.
    engine::Sprite* Sprite(std::string_view name) const;

    // bound to the editor's buttons
    void ButtonAPI_ChangeMode();
    void ButtonAPI_SetBatchMode();
    void ButtonAPI_Undo();
    void ButtonAPI_Redo();
    void ButtonAPI_ViewTurnLeft();
    void ButtonAPI_ViewTurnRight();
    void ButtonAPI_QuitConstructScene();

    // The camera rig's target yaw for a turn from yaw y (degrees).
    static float TurnLeftYaw(float y);
    static float TurnRightYaw(float y);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowMode();
    void ShowLevel();
    void BuildPalette();
    void TurnView(bool left);
    engine::Subscription modeSub_, levelSub_;
};

// A framework button that opens the editor scene.
class GoToConstructScene : public TButton {
public:
    static constexpr std::string_view CONSTRUCT_SCENE = "ConstructScene";
    void OnClick() override;
};

}  // namespace game
