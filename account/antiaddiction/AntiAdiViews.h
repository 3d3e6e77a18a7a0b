#pragma once
// The views through which the anti-addiction rules talk to the player, wired
// to the controller on its template: the time-limit view that stops play, the
// healthy-play tip for minors, the remaining-time notice and a short message
// that closes itself. Each chooses its text by the current user type when it
// is presented; the texts are fixed, with rich-text colour tags.
#include <string>

#include "account/antiaddiction/AntiAddictionController.h"
#include "engine/ui/Text.h"
#include "framework/ui/AutoCloseView.h"
#include "framework/ui/BaseView.h"

namespace game {

class AntiAdi_ArriveTimeLimitView : public BaseView {
public:
    static const std::string kMinorText;

    engine::Handle<engine::Text> contentText;
    engine::Handle<engine::Entity> switchAccountButton;
    engine::Handle<engine::Entity> gotoVerifyAccountButton;

    void PresentView(bool present) override;
    using BaseView::PresentView;
    // The minors' text whatever the user type (a test panel's).
    void PresentViewForTestChildrenLimit();
};

class AntiAdi_HealthyGameTipView : public BaseView {
public:
    engine::Handle<engine::Text> contentText;

    // The minors' text for a band: "未满8岁", "未满16岁" or "未满18岁".
    static std::string MinorText(UserType type);

    void PresentView(bool present) override;
    using BaseView::PresentView;
    // The confirm button closes the view through the framework, which runs
    // the close callback the rules set.
    void OnConfirmButtonClick() {}
};

class AntiAdi_RemainingTimeView : public BaseView {
public:
    engine::Handle<engine::Text> contentText;
    engine::Handle<engine::Entity> geToVerifyViewButton;

    void PresentView(bool present) override;
    using BaseView::PresentView;
};

// The short message of the anti-addiction views: the framework's message
// that closes itself, shown with whatever text it is given.
class AntiAdi_AlertView : public AutoCloseView {
public:
    // Shows the content, even an empty one; a second call within the delay
    // starts the delay again.
    void ShowAntiAlert(const std::string& content);
};

// Logs the error of a view that its user type should never open.
void LogAntiAdiViewError(UserType type);

}  // namespace game
