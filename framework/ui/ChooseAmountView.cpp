/*
 * Runs a dialog that asks for a whole number between 1 and a limit and reports the answer through
 * one of two callbacks. ShowView finds the current view and clamps the limit, then Show stores the
 * callbacks, resets the amount to 1 and presents the view. The plus and minus buttons and the text
 * field change the amount through SetAmount, which keeps it in range and writes it back to the
 * field. Confirm and cancel both end in Answer, which takes the callbacks out, runs one and then
 * hides the view.
 */
#include "framework/ui/ChooseAmountView.h"

#include <charconv>

#include "framework/ui/SceneInstance.h"

namespace game {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

ChooseAmountView* ChooseAmountView::instance() { return SceneInstance<ChooseAmountView>::Get(); }

void ChooseAmountView::Awake() {
    SceneInstance<ChooseAmountView>::Set(*this);
    Bind();
}

// Again at start: a view added by code gets its controls after waking.
void ChooseAmountView::Start() { Bind(); }

void ChooseAmountView::Bind() {
    // Dropping the old subscriptions first lets Awake and Start both call this without one click
    // being handled twice.
    bindings_.clear();
    auto click = [this](const engine::Handle<engine::Button>& b, void (ChooseAmountView::*op)()) {
        // A button that is not set is skipped; one set between waking and start is picked up by
        // the second pass.
        if (b) bindings_.push_back(b->onClick.Subscribe([this, op] { (this->*op)(); }));
    };
    click(addButton, &ChooseAmountView::OnAddButtonClick);
    click(reduceButton, &ChooseAmountView::OnReduceButtonClick);
    click(confirmButton, &ChooseAmountView::OnConfirmButtonClick);
    click(cancelButton, &ChooseAmountView::OnCancelButtonClick);
    if (amountText)
        bindings_.push_back(
            amountText->onEndEdit.Subscribe([this](const std::string&) { OnAmountButtonFinishEdit(); }));
}

void ChooseAmountView::ShowView(ViewCallback<int32_t> confirmAction, ViewCallback<> cancelAction, int32_t max,
                                const std::string& content) {
    ChooseAmountView* view = instance();
    if (!view) return;
    // A limit of 0 becomes 1 and 250 becomes 100. Without the lower bound, SetAmount(1) would
    // clamp the amount down to a maxCount of 0.
    max = max < 1 ? 1 : (max > TOTAL_MAX ? TOTAL_MAX : max);
    view->Show(std::move(confirmAction), std::move(cancelAction), max, content);
}

void ChooseAmountView::Show(ViewCallback<int32_t> confirm, ViewCallback<> cancel, int32_t max,
                            const std::string& content) {
    ++shows_;
    if (contentText) contentText->SetText(content);
    // Must come before SetAmount, which clamps against it.
    maxCount = max;
    SetAmount(1);
    confirmAction = std::move(confirm);
    cancelAction = std::move(cancel);
    PresentView(true);
}

void ChooseAmountView::SetAmount(int32_t v) {
    amount = v;
    // With maxCount 5, an input of 0 gives 1, 9 gives 5 and 3 stays 3.
    if (v <= 0) {
        amount = 1;
    } else if (v > maxCount) {
        amount = maxCount;
    }
    if (amountText) amountText->SetText(std::to_string(amount));
}

void ChooseAmountView::OnAddButtonClick() {
    // Adding 1 to INT32_MAX would overflow a signed integer, which is undefined behaviour.
    if (amount < INT32_MAX) SetAmount(amount + 1);
}

void ChooseAmountView::OnReduceButtonClick() { SetAmount(amount - 1); }

bool ChooseAmountView::ParseAmount(const std::string& text, int32_t& out) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over here.
    if (begin < end && text[begin] == '+') ++begin;
    if (begin == end) return false;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    const auto [ptr, ec] = std::from_chars(first, last, out);
    // The whole text must be used up: " +12 " gives 12, while "12a" stops early and a number
    // beyond 32 bits reports an error.
    return ec == std::errc() && ptr == last;
}

void ChooseAmountView::OnAmountButtonFinishEdit() {
    int32_t v = 0;
    SetAmount(amountText && ParseAmount(amountText->text(), v) ? v : 1);
}

// Both callbacks are taken out before either runs, so a picker shown again
// from inside one keeps its new callbacks and stays open.
template <typename F>
void ChooseAmountView::Answer(F&& run) {
    // A callback may destroy this view, so the handle is tested before shows_ is read again.
    const engine::Handle<ChooseAmountView> self(this);
    const uint64_t shows = shows_;
    // The exchange leaves both members empty, so one showing delivers at most one answer.
    ViewCallback<int32_t> confirm = std::exchange(confirmAction, {});
    ViewCallback<> cancel = std::exchange(cancelAction, {});
    run(confirm, cancel);
    if (self && shows_ == shows) PresentView(false);
}

void ChooseAmountView::OnConfirmButtonClick() {
    const int32_t chosen = amount;
    Answer([chosen](ViewCallback<int32_t>& confirm, ViewCallback<>&) { confirm.TakeAndInvoke(chosen); });
}

void ChooseAmountView::OnCancelButtonClick() {
    Answer([](ViewCallback<int32_t>&, ViewCallback<>& cancel) { cancel.TakeAndInvoke(); });
}

void RegisterChooseAmountViewTypes() {
    BaseView::RegisterType<ChooseAmountView>("ChooseAmountView")
        .Field("contentText", &ChooseAmountView::contentText)
        .Field("amountText", &ChooseAmountView::amountText)
        .Field("maxCount", &ChooseAmountView::maxCount)
        .Field("addButton", &ChooseAmountView::addButton)
        .Field("reduceButton", &ChooseAmountView::reduceButton)
        .Field("confirmButton", &ChooseAmountView::confirmButton)
        .Field("cancelButton", &ChooseAmountView::cancelButton);
}

}  // namespace game
