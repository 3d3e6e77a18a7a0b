/*
 * Lets the player report another player for exactly one of three reasons. The opener passes a
 * name, an id and a callback, which are kept until a button is pressed. Send checks the choice and
 * hands the id and reason to the report module; cancel skips that. Both then clear the toggles,
 * tell the callback which button it was, and close the view.
 */
#include "lobby/battle/GameReportViewController.h"

#include "account/modules/NetReportHangUpModule.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Selectable.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/SceneInstance.h"

namespace game {

GameReportViewController* GameReportViewController::instance() {
    return SceneInstance<GameReportViewController>::Get();
}

void GameReportViewController::Awake() {
    SceneInstance<GameReportViewController>::Set(*this);
    sendClick_.Bind(sendButton.get(), [this] { OnReportOrCancelButton(true); });
    cancelClick_.Bind(cancelButton.get(), [this] { OnReportOrCancelButton(false); });
}

void GameReportViewController::PresentViewWithPlayerID(const std::string& nickName, int pID,
                                                       std::function<void(bool)> reportCallBack) {
    // A peer's nickname is plain text.
    if (engine::Text* t = targetNickName.get()) {
        t->SetSupportRichText(false);
        t->SetText(nickName);
    }
    if (engine::Text* t = playerID.get()) t->SetText(std::to_string(pID));
    // Kept for the button press, which carries no arguments of its own. Opening the view again
    // before an answer replaces both, and the earlier callback is dropped uncalled.
    cachedPid = pID;
    cachedCallBack = std::move(reportCallBack);
    PresentView(true);
}

void GameReportViewController::OnReportOrCancelButton(bool doReport) {
    const auto on = [](const engine::Handle<engine::Toggle>& t) { return t && t->isOn(); };
    if (doReport) {
        // The three booleans add up as integers: none chosen gives 0, two give 2, and both are
        // refused. The early return keeps the view, the toggles and the callback, so the player
        // can correct the choice.
        const int chosen = on(reportHangeUpToggle) + on(reportUseScriptToggle) + on(reportNegativeToggle);
        if (chosen != 1) {
            AlertView::ShowAlertView(kChooseOne);
            return;
        }
        // Exactly one toggle is on here, so the order of the tests does not matter and the last
        // case needs none.
        const ReportType type = on(reportNegativeToggle)    ? ReportType::Negative
                                : on(reportUseScriptToggle) ? ReportType::UseScript
                                                            : ReportType::HangUp;
        if (NetReportHangUpModule* reports = NetReportHangUpModule::instance(entity().world()))
            reports->RequestReport(cachedPid, type);
    }
    // Cleared on cancel too, so the next player's report starts with nothing chosen.
    for (auto* t : {reportHangeUpToggle.get(), reportUseScriptToggle.get(), reportNegativeToggle.get()})
        if (t) t->SetIsOn(false);
    // Once: a second press does not report the outcome again.
    if (auto callback = std::exchange(cachedCallBack, nullptr)) callback(doReport);
    PresentView(false);
}

void RegisterGameReportViewControllerTypes() {
    BaseView::RegisterType<GameReportViewController>("GameReportViewController")
        .Field("targetNickName", &GameReportViewController::targetNickName)
        .Field("playerID", &GameReportViewController::playerID)
        .Field("reportHangeUpToggle", &GameReportViewController::reportHangeUpToggle)
        .Field("reportUseScriptToggle", &GameReportViewController::reportUseScriptToggle)
        .Field("reportNegativeToggle", &GameReportViewController::reportNegativeToggle)
        .Field("sendButton", &GameReportViewController::sendButton)
        .Field("cancelButton", &GameReportViewController::cancelButton);
}

}  // namespace game
