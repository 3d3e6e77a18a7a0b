#pragma once
// The scene's message box: a text with no button, one confirm button or a
// confirm and a cancel button, reached from anywhere through static entry
// points that do nothing when the scene has no alert view. Only the
// ByLocalizeKey forms translate their text.
//
// An answer callback belongs to the alert it was shown with: an alert shown
// without one drops the earlier one, and a closed alert holds none. The
// callback runs before the box closes; an alert shown from inside it stays
// open. The box closes (without answering) on every scene load.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/TController.h"
#include "framework/ui/ViewCallback.h"

namespace game {

class AlertView : public BaseView {
public:
    engine::Handle<engine::Text> alertText;
    engine::Handle<TController> confirmButtonController;  // the single confirm button
    engine::Handle<TController> queryButtonsController;   // the confirm and cancel pair
    ViewCallback<bool> onConfirmOrCancel;                 // true: confirm
    // the buttons bound to the answers
    std::vector<engine::Handle<engine::Button>> confirmButtons;
    std::vector<engine::Handle<engine::Button>> cancelButtons;

    static AlertView* instance();

    // entry points
    static void ShowAlertView(const std::string& content);
    // The text is shown as given (it is not a localization key).
    static void ShowAlertView(const std::string& key, ViewCallback<bool> buttonCallBack,
                              engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
    static void ShowQueryView(const std::string& content, ViewCallback<bool> buttonCallBack,
                              engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
    static void ShowAlertViewByLocalizeKey(const std::string& key);
    static void ShowAlertViewByLocalizeKey(const std::string& key, ViewCallback<bool> buttonCallBack);
    static void ShowQueryViewByLocalizeKey(const std::string& key, ViewCallback<bool> buttonCallBack);
    // Adds the confirm button to the alert shown.
    static void ShowButton(ViewCallback<bool> cb);
    static void HideView();

    // bound to the buttons
    void OnConfirmButtonClick();
    void OnCancelButtonClick();

    // steps
    void ShowAlertText(const std::string& text);
    void ShowAlertText(const std::string& text, ViewCallback<bool> callback, engine::TextAnchor alignment);
    void ShowConfirmButton(ViewCallback<bool> callback);
    void ShowQueryViewText(const std::string& text, ViewCallback<bool> callback, engine::TextAnchor alignment);
    void ShowQueryButtons(ViewCallback<bool> callback);
    void CloseAlertText();
    void OnSceneLoaded();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void BindButtons();
    void Answer(bool confirmed);
    void SetText(const std::string& text);

    uint64_t shows_ = 0;  // counts shows, so an answer can tell whether its callback showed another alert
    engine::Subscription sceneLoaded_;
    std::vector<engine::Subscription> clicks_;
};

}  // namespace game
