#include "framework/ui/BackButton.h"

namespace game {
namespace {
const auto kRegistered =
    engine::ComponentRegistry::Register<BackButton>("BackButton").Field("closeImmediatly", &BackButton::closeImmediatly);
}  // namespace

void BackButton::Awake() {
    click_.Bind(GetComponent<engine::Button>(), [this] { OnClick(); });
}

void BackButton::OnClick() {
    Back();
    onBackButtonClick.Invoke();
}

void BackButton::Back() {
    if (!currentViewController) currentViewController = GetComponentInParent<BaseViewControlCenter>();
    if (currentViewController) currentViewController->Back(closeImmediatly);
}

}  // namespace game
