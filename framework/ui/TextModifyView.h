#pragma once
// A one-line text-entry dialog (a new name, a room title). The answer goes
// to the callback it was shown with, once; it closes on every scene load.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/BaseView.h"

namespace game {

class TextModifyView : public BaseView {
public:
    engine::Handle<engine::InputField> textInput;
    ViewCallback<bool, std::string> callBack;  // confirmed, text
    engine::Handle<engine::Button> confirmButton;
    engine::Handle<engine::Button> cancelButton;

    static TextModifyView* Instance();
    // title is the text to edit.
    static void ShowView(const std::string& title, ViewCallback<bool, std::string> cb);

    void OnConfirmButtonClick();
    // Answers false and the empty text.
    void OnCancelButtonClick();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Show(const std::string& title, ViewCallback<bool, std::string> cb);
    void Answer(bool confirmed, const std::string& text);
    void Bind();

    uint64_t shows_ = 0;
    engine::Subscription sceneLoaded_;
    std::vector<engine::Subscription> clicks_;
};

}  // namespace game
