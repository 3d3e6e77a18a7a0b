#pragma once
// The battle HUD's texts that the match and the combat core push into. For
// now it carries the pop-up with its counting text (the revive countdown):
// a localized format whose "{0}" counts down the seconds left, closed when
// they run out. The views that draw it bind to these fields.
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class World;
}

namespace game {

class GameInfoText : public TEngineBehaviour {
public:
    // The HUD of the current world's battle scene (one world is one running
    // game); none outside battles.
    static GameInfoText* instance();
    static GameInfoText* instance(const engine::World& world);

    // Opens the pop-up with the text of `key` counting down from t seconds,
    // and closes it after t seconds. A later call restarts both timers.
    void SetPopUpTextLastTime(std::string_view key, float t);

    void Awake() override;
    void Update() override;

    // pop-up state
    bool popUpShowing = false;
    std::string popUpViewText;
    std::string cachePopUpText;  // the localized format
    bool startPopLastTime = false;
    float popLastTime = 0;
    bool checkClosePop = false;
    float closePopTime = 3;
};

}  // namespace game
