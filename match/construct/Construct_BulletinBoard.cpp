/*
 * Lets a map's author type a board's text and shows it in a pop-up when a tank comes near. The
 * confirmed entry is stored in content, which is also the saved data. In battle the first entry
 * builds the pop-up and keeps handles to its controller and label; later entries refresh the label
 * and play it again. Since the pop-up hangs under the battle canvas, the board has to hide it on
 * removal and destroy it with itself.
 */
#include "match/construct/Construct_BulletinBoard.h"

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "framework/core/DLoger.h"
#include "framework/tools/ResLoader.h"
#include "framework/ui/TController.h"
#include "framework/ui/TextModifyView.h"
#include "match/map/MapObjectHooks.h"

namespace game {

engine::Event<Construct_BulletinBoard&, const std::string&>& Construct_BulletinBoard::onTextShown(
    engine::World& world) {
    // The tag type gives this event its own slot in the world, apart from any other event with the
    // same argument types.
    return engine::WorldLocal<engine::Event<Construct_BulletinBoard&, const std::string&>,
                              struct BulletinBoardTextShownTag>::In(world);
}

// editing

bool Construct_BulletinBoard::OpenEdit() {
    const engine::Handle<Construct_BulletinBoard> self(this);
    // The board may be deleted (pooled, inactive) or the scene left before
    // the entry is answered; the answer then belongs to no board.
    TextModifyView::ShowView(content, ViewCallback<bool, std::string>(this, [self](bool confirmed, std::string typed) {
                                 // A cancelled entry leaves the old text in place, as does an
                                 // answer that comes after the board is gone or inactive.
                                 if (confirmed && self && self->entity().activeInHierarchy())
                                     self->content = std::move(typed);
                             }));
    return true;
}

void Construct_BulletinBoard::OnGetOutScene() {
    if (TController* popup = tctrl.get()) popup->Play(false);
    content.clear();
    ConstructObject::OnGetOutScene();
}

// in battle

bool Construct_BulletinBoard::MakePopup() {
    engine::World& world = entity().world();
    // The world is made current for the calls below that take no world, such as the template load.
    engine::WorldScope scope(world);
    const auto& canvasOf = MapObjectHooks::Registry().battleCanvas3D;
    engine::Transform* canvas = canvasOf ? canvasOf(world) : nullptr;
    engine::Entity* popup = ResLoader::LoadAndInstantiate(popupTemplate, canvas);
    TController* controller = popup ? popup->GetComponent<TController>() : nullptr;
    if (!controller) {
        if (const auto& log = DLoger::Error())
            log->L("bulletin board: no pop-up template with a tween controller at '" + popupTemplate + "'");
        // A template without the controller is of no use, so its instance is removed again and no
        // half-made pop-up stays on the canvas.
        if (popup) engine::Object::Destroy(popup);
        return false;
    }
    tctrl = controller;
    text = popup->GetComponentInChildren<engine::Text>(true);
    if (engine::Text* label = text.get()) label->SetSupportRichText(false);
    // Two units in front of the board and one up: for a board at (4, 0, 3) with forward (0, 0, 1)
    // the pop-up stands at (4, 1, 5).
    popup->transform().SetPosition(transform().position() + transform().forward() * 2.0f + engine::Vector3{0, 1, 0});
    return true;
}

void Construct_BulletinBoard::OnTankEnter(bool enter) {
    if (!enter) {
        if (TController* popup = tctrl.get()) popup->Play(false);
        return;
    }
    // The pop-up is made when the handle is empty, so a failed attempt is tried again on the next
    // entry. Past this line tctrl is set, which the Play call below relies on.
    if (!tctrl && !MakePopup()) return;
    if (engine::Text* label = text.get()) {
        // Plain text whatever the template says: the author's tags are shown as typed.
        label->SetSupportRichText(false);
        // Set on each entry, not just when the pop-up is made, so it shows the content as it is
        // now.
        label->SetText(content);
    }
    tctrl->Play(true);
    onTextShown(entity().world()).Invoke(*this, content);
}

void Construct_BulletinBoard::OnDestroy() {
    // The pop-up hangs under the canvas, not under the board.
    if (TController* popup = tctrl.get()) engine::Object::Destroy(&popup->entity());
    ConstructObject::OnDestroy();
}

void RegisterConstruct_BulletinBoardTypes() {
    engine::ComponentRegistry::Register<Construct_BulletinBoard>("Construct_BulletinBoard")
        .Inherits<ConstructObject>()
        .Field("content", &Construct_BulletinBoard::content)
        .Field("popupTemplate", &Construct_BulletinBoard::popupTemplate);
}

}  // namespace game
