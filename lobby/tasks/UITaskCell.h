#pragma once
// One row of a task list: the task's description, its progress, its two
// bonuses and the claim button (message 2801). The row follows its task's
// progress and the player's task records; every redraw is announced by
// onUITaskCellUpdate, so the list's extra-bonus cell can recount.
#include <string>

#include "data/tables/TaskGroup.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/ClickBinding.h"

namespace game {

class UITaskCell : public TEngineBehaviour {
public:
    static engine::Event<UITaskCell&>& onUITaskCellUpdate(engine::World& world);

    // Binds the cell to the live task of that id.
    void InitWithDBID(int dbID);
    // Takes the parts of a copy of the model cell: the model's texts, images
    // and button at the same places below this cell (a copy's references
    // start empty).
    void AdoptPartsOf(const UITaskCell& model);
    void UpdateCellInfo();
    // bound to the claim button
    void OnReceiveGiftsButtonClick();

    // The live task the cell is bound to; null once the task list no longer
    // holds it.
    const TaskGroup* taskGroup() const;
    // Finished, and its record says the bonus was paid out.
    bool Claimed() const;

    void Awake() override;
    void OnDestroy() override;

    // template data
    engine::Handle<engine::Text> description;
    engine::Handle<engine::Text> percentText;
    engine::Handle<engine::Text> bonus1Text;
    engine::Handle<engine::Text> bonus2Text;
    engine::Handle<engine::Text> buttonText;
    engine::Handle<engine::Image> progressImage;  // its right anchor shows the progress
    engine::Handle<engine::Image> bonus1Image;
    engine::Handle<engine::Image> bonus2Image;
    engine::Handle<engine::Button> getButton;
    engine::Color bgHighColor = engine::Color::white;
    engine::Color bgNormalColor = engine::Color::white;
    engine::Handle<engine::Image> bg;                // optional
    engine::Handle<engine::Image> taskFinishedIcon;  // optional

    int dbid = -1;
    bool Finished = false;
    bool listend = false;

private:
    ClickBinding click_;
    engine::Subscription stateSub_;
    engine::Subscription taskKeySub_;
};

}  // namespace game
