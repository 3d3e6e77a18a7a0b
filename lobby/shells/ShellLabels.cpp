/*
 * Two labels redraw from the shell at the front of the row. Both ask CurrentShellOf for its name
 * and ownership, then choose localization keys. Each draws once in Start and holds a subscription
 * to index changes until OnDestroy.
 */
#include "lobby/shells/ShellLabels.h"

#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/UILocalize.h"
#include "lobby/shells/ShowShellsController.h"

namespace game {
namespace {

struct CurrentShell {
    std::string name;
    bool owned = false;
};

// Without a row the name falls back to "SS". A name that is not an ExplosionObjectType counts as
// not owned, so the store is asked about valid types only.
CurrentShell CurrentShellOf(engine::World& world) {
    const ShowShellsController* row = ShowShellsController::instance(world);
    CurrentShell s;
    s.name = row ? row->GetCurrentSelectedShellName() : "SS";
    const auto type = ParseEnum<ExplosionObjectType>(s.name);
    s.owned = type && PlayerData::In(world).IfHasShell(*type);
    return s;
}

}  // namespace

void ShellNameText::Start() {
    // The first draw shows the name even for an unowned shell; later index changes check
    // ownership.
    Redraw(false);
    changed_ =
        ShowShellsController::onCurrentLocateIndexChanged(entity().world()).Subscribe([this](int) { Redraw(true); });
}

// The callback captures a raw this, so the subscription must be dropped before the label goes.
void ShellNameText::OnDestroy() { changed_ = {}; }

void ShellNameText::Redraw(bool checkOwned) {
    const CurrentShell s = CurrentShellOf(entity().world());
    if (UILocalize* l = localize.get()) l->SetKey(!checkOwned || s.owned ? s.name : std::string(kLockedKey));
}

void ShellDescriptionText::Start() {
    Redraw();
    changed_ = ShowShellsController::onCurrentLocateIndexChanged(entity().world()).Subscribe([this](int) { Redraw(); });
}

void ShellDescriptionText::OnDestroy() { changed_ = {}; }

void ShellDescriptionText::Redraw() {
    const CurrentShell s = CurrentShellOf(entity().world());
    engine::Text* desc = descText.get();
    // An owned shell "SS" uses the keys "SS" and "SSDesc", with long text wrapped. Otherwise the
    // name is blanked directly on its Text, and the notice may run past the box on one line.
    if (s.owned) {
        if (UILocalize* l = nameLocalize.get()) l->SetKey(s.name);
        if (UILocalize* l = descLocalize.get()) l->SetKey(s.name + "Desc");
        if (desc) desc->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
    } else {
        if (engine::Text* name = nameText.get()) name->SetText("");
        if (UILocalize* l = descLocalize.get()) l->SetKey("NotUnlockedYet");
        if (desc) desc->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
    }
    if (desc) desc->SetFontSize(kFontSize);
}

void RegisterShellLabelsTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<ShellNameText>("ShellNameText").Field("localize", &ShellNameText::localize);
    ComponentRegistry::Register<ShellDescriptionText>("ShellDescriptionText")
        .Field("nameText", &ShellDescriptionText::nameText)
        .Field("descText", &ShellDescriptionText::descText)
        .Field("nameLocalize", &ShellDescriptionText::nameLocalize)
        .Field("descLocalize", &ShellDescriptionText::descLocalize);
}

}  // namespace game
