#pragma once
// The shipped alert view placed in the current world, for tests that read
// what a module showed and press its button.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/ui/AlertView.h"

namespace game::test {

class AlertProbe {
public:
    AlertProbe() {
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        const auto* original = engine::Resources::Load<engine::EntityTemplate>("3UI/AlertView");
        engine::Entity* clone = original ? engine::Instantiate(*original) : nullptr;
        view = clone ? clone->GetComponent<AlertView>() : nullptr;
        if (!view) ADD_FAILURE() << "the alert view template did not load";
    }

    // The text of the last alert shown since the last Close; empty when none.
    std::string Text() const { return view && view->alertText ? view->alertText->text() : std::string(); }
    bool Shown() const { return !Text().empty(); }
    void Confirm() {
        if (view) view->OnConfirmButtonClick();
    }
    // Closes the box and blanks its text, so the next alert is told apart.
    void Close() {
        if (!view) return;
        view->CloseAlertText();
        if (view->alertText) view->alertText->SetText("");
    }

    AlertView* view = nullptr;
};

}  // namespace game::test
