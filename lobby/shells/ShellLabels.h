#pragma once
// The current shell's name and description beside the shell row, drawn when
// they start and whenever the row's front item changes. A shell the player
// does not own reads as not unlocked.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class UILocalize;

class ShellNameText : public TEngineBehaviour {
public:
    static constexpr const char* kLockedKey = "未解锁";

    void Start() override;
    void OnDestroy() override;
    // checkOwned false: the name whatever the player owns.
    void Redraw(bool checkOwned);

    engine::Handle<UILocalize> localize;

private:
    engine::Subscription changed_;
};

class ShellDescriptionText : public TEngineBehaviour {
public:
    static constexpr int kFontSize = 30;

    void Start() override;
    void OnDestroy() override;
    void Redraw();

    engine::Handle<engine::Text> nameText;
    engine::Handle<engine::Text> descText;
    engine::Handle<UILocalize> nameLocalize;
    engine::Handle<UILocalize> descLocalize;

private:
    engine::Subscription changed_;
};

}  // namespace game
