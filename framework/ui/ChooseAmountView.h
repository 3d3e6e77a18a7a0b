#pragma once
// Asks the player for an amount from 1 to a maximum of at most 100, with
// plus and minus buttons and a number field. Text that is not a number
// becomes 1; amounts out of range are clamped.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/BaseView.h"

namespace game {

class ChooseAmountView : public BaseView {
public:
    static constexpr int32_t TOTAL_MAX = 100;

    engine::Handle<engine::Text> contentText;
    engine::Handle<engine::InputField> amountText;
    int32_t maxCount = 100;
    ViewCallback<int32_t> confirmAction;
    ViewCallback<> cancelAction;
    // the buttons bound to the operations below
    engine::Handle<engine::Button> addButton;
    engine::Handle<engine::Button> reduceButton;
    engine::Handle<engine::Button> confirmButton;
    engine::Handle<engine::Button> cancelButton;

    static ChooseAmountView* instance();
    // max is clamped to 1..TOTAL_MAX.
    static void ShowView(ViewCallback<int32_t> confirmAction, ViewCallback<> cancelAction, int32_t max,
                         const std::string& content);
    void Show(ViewCallback<int32_t> confirm, ViewCallback<> cancel, int32_t max, const std::string& content);

    int32_t Amount() const { return amount; }
    void SetAmount(int32_t v);

    void OnAddButtonClick();
    void OnReduceButtonClick();
    void OnAmountButtonFinishEdit();
    void OnConfirmButtonClick();
    void OnCancelButtonClick();

    // A whole 32-bit number, with optional sign and surrounding blanks.
    static bool ParseAmount(const std::string& text, int32_t& out);

    void Awake() override;
    void Start() override;

private:
    void Bind();
    template <typename F>
    void Answer(F&& run);

    int32_t amount = 1;
    uint64_t shows_ = 0;
    std::vector<engine::Subscription> bindings_;
};

}  // namespace game
