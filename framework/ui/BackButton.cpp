/*
 * Turns a click into a step back on the nearest view stack above the button, then raises the
 * world's back-click event. Back is virtual, so a subclass can change the step and keep the event.
 */
#include "framework/ui/BackButton.h"

#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"

namespace game {
namespace {

using Clicked = engine::WorldLocal<engine::Event<>, BackButton>;
}  // namespace

engine::Event<>& BackButton::onBackButtonClick() { return Clicked::Current(); }

void BackButton::Awake() {
    click_.Bind(GetComponent<engine::Button>(), [this] { OnClick(); });
}

void BackButton::OnClick() {
    // Taken first: going back may destroy the button.
    engine::Event<>& clicked = Clicked::In(entity().world());
    Back();
    clicked.Invoke();
}

void BackButton::Back() {
    // The search repeats on later clicks until a stack is found, and again if the found one is
    // destroyed.
    if (!currentViewController) currentViewController = GetComponentInParent<BaseViewControlCenter>();
    if (currentViewController) currentViewController->Back(closeImmediatly);
}

void RegisterBackButtonTypes() {
    engine::ComponentRegistry::Register<BackButton>("BackButton")
        .Field("closeImmediatly", &BackButton::closeImmediatly);
}

}  // namespace game
