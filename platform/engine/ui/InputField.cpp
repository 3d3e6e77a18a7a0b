/*
 * Edits a line or block of UTF-8 text from the keyboard and keeps a label and placeholder in step
 * with it. Selection, a left click or submit starts an edit and saves the text for a cancel;
 * OnUpdateSelected then passes each frame's input to Type, which filters it through Accepts.
 * Changes made by typing, by the text setters or by a cancel go through Set, which applies the
 * character limit, refreshes the label and raises onValueChanged. Ending an edit goes through
 * DeactivateInputField, which raises onEndEdit.
 */
#include "engine/ui/InputField.h"

#include <cctype>

#include "engine/core/Entity.h"
#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/core/Utf8.h"

namespace engine {

// A name missing from a table reads back as its first entry, Standard or SingleLine.
NLOHMANN_JSON_SERIALIZE_ENUM(InputField::ContentType, {{InputField::ContentType::Standard, "Standard"},
                                                       {InputField::ContentType::Autocorrected, "Autocorrected"},
                                                       {InputField::ContentType::IntegerNumber, "IntegerNumber"},
                                                       {InputField::ContentType::DecimalNumber, "DecimalNumber"},
                                                       {InputField::ContentType::Alphanumeric, "Alphanumeric"},
                                                       {InputField::ContentType::Name, "Name"},
                                                       {InputField::ContentType::EmailAddress, "EmailAddress"},
                                                       {InputField::ContentType::Password, "Password"},
                                                       {InputField::ContentType::Pin, "Pin"}})
NLOHMANN_JSON_SERIALIZE_ENUM(InputField::LineType, {{InputField::LineType::SingleLine, "SingleLine"},
                                                    {InputField::LineType::MultiLineSubmit, "MultiLineSubmit"},
                                                    {InputField::LineType::MultiLineNewline, "MultiLineNewline"}})

namespace {
// Plain range tests accept any code point, whereas std::isdigit is undefined for values outside
// unsigned char.
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

void InputField::Set(std::string text, bool notify) {
    if (characterLimit > 0) {
        // Starts gives the byte offset of each character, so the cut never splits one. With limit
        // 3, "héllo" has offsets 0, 1, 3, 4, 5 and is resized to 4 bytes, "hél".
        const auto starts = utf8::Starts(text);
        if (starts.size() > static_cast<size_t>(characterLimit))
            text.resize(starts[static_cast<size_t>(characterLimit)]);
    }
    // Compared after the cut, so text that differs only beyond the limit raises no event.
    if (text == text_) return;
    text_ = std::move(text);
    // The label is refreshed before the event, so listeners find text and display already in
    // agreement.
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string text) { Set(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }

void InputField::SetTextComponent(Text* t) {
    textComponent_ = t;
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* g) {
    placeholder_ = g;
    UpdateLabel();
}

// Runs on text changes, on enabling and when either target is replaced. contentType and
// asteriskChar are plain fields, so changing them shows only at the next refresh.
void InputField::UpdateLabel() {
    if (Graphic* p = placeholder_.get()) p->SetEnabled(text_.empty());
    Text* t = textComponent_.get();
    if (!t) return;
    if (contentType == ContentType::Password || contentType == ContentType::Pin) {
        std::string masked;
        // One mask character per text character, not per byte.
        for (size_t n = utf8::Starts(text_).size(); n > 0; --n) utf8::Append(masked, asteriskChar);
        t->SetText(std::move(masked));
    } else {
        t->SetText(text_);
    }
}

// Judges one typed character against the text before it; SetText does not pass through here.
// Newline survives the control-character test, but only the types in the default branch accept it.
bool InputField::Accepts(char32_t c, const std::string& current) const {
    const bool first = current.empty();
    if (c < 0x20 && c != '\n') return false;
    switch (contentType) {
        case ContentType::IntegerNumber: return IsDigit(c) || (c == '-' && first);
        case ContentType::DecimalNumber:
            // A second point is refused, so "1.5" takes no more, while a point may come first, as
            // in ".5".
            return IsDigit(c) || (c == '-' && first) || (c == '.' && current.find('.') == std::string::npos);
        case ContentType::Pin: return IsDigit(c);
        case ContentType::Alphanumeric: return IsDigit(c) || IsAsciiLetter(c);
        case ContentType::EmailAddress:
            // The test for c below 0x80 must precede the narrowing to char; otherwise U+0121 would
            // become 0x21 and pass as an exclamation mark.
            return IsDigit(c) || IsAsciiLetter(c) || (c == '@' && current.find('@') == std::string::npos) ||
                   (c < 0x80 &&
                    std::string_view("!#$%&'*+-/=?^_`{|}~.").find(static_cast<char>(c)) != std::string_view::npos);
        default: return true;
    }
}

// Edits a copy and stores it once, so a frame's input raises at most one onValueChanged: "ab",
// backspace, "c" typed into an empty field reports just "ac".
void InputField::Type(const std::string& typed) {
    std::string next = text_;
    size_t i = 0;
    while (i < typed.size()) {
        char32_t cp = utf8::Next(typed, i);
        if (cp == '\b') {
            const auto starts = utf8::Starts(next);
            if (!starts.empty()) next.resize(starts.back());
            continue;
        }
        if (cp == '\n' || cp == '\r') {
            if (lineType != LineType::MultiLineNewline) {
                // The text is stored before the edit ends so onEndEdit receives it; the rest of
                // the input is dropped.
                Set(next, true);
                DeactivateInputField();
                return;
            }
            cp = '\n';
        }
        // Backspace is handled above this test, so a full field can still be shortened.
        if (characterLimit > 0 && utf8::Starts(next).size() >= static_cast<size_t>(characterLimit)) continue;
        if (Accepts(cp, next)) utf8::Append(next, cp);
    }
    Set(std::move(next), true);
}

void InputField::ActivateInputField() {
    // The focused_ test protects original_: a click during an edit must not replace the saved text
    // with a half-typed one.
    if (!isActiveAndEnabled() || !IsInteractable() || focused_) return;
    focused_ = true;
    canceled_ = false;
    original_ = text_;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before any event is raised, so a listener that calls back into this method returns
    // at the guard.
    focused_ = false;
    // A cancel raises onValueChanged if the text had changed, and then onEndEdit with the restored
    // text.
    if (canceled_) Set(original_, true);
    onEndEdit.Invoke(text_);
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerEventData::InputButton::Left) ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
    if (!focused_) ActivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData& e) {
    if (!focused_) return;
    InputService& input = Input::Service();
    // Escape is tested first, so characters typed in the same frame are discarded.
    if (input.GetKeyDown(KeyCode::Escape)) {
        canceled_ = true;
        DeactivateInputField();
        e.Use();
        return;
    }
    // A read-only field skips typing but can still be left with Escape or Return.
    if (!readOnly && !input.inputString().empty()) Type(input.inputString());
    // Type may already have ended the edit on a newline, hence the second look at focused_.
    if (focused_ && lineType != LineType::MultiLineNewline &&
        (input.GetKeyDown(KeyCode::Return) || input.GetKeyDown(KeyCode::KeypadEnter)))
        DeactivateInputField();
    e.Use();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // The registry writes text_ directly, without Set, so enabling brings the label into line with
    // it.
    UpdateLabel();
}

void InputField::OnDisable() {
    // Ends a running edit first, so onEndEdit is raised before the base class handles the disable.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::RegisterType() {
    ComponentRegistry::Register<InputField>("InputField")
        .Inherits<Selectable>()
        .Field("text", &InputField::text_)
        .Field("textComponent", &InputField::textComponent_)
        .Field("placeholder", &InputField::placeholder_)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("contentType", &InputField::contentType)
        .Field("lineType", &InputField::lineType)
        .Field("readOnly", &InputField::readOnly);
}

}  // namespace engine
