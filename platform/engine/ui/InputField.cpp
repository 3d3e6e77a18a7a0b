#include "engine/ui/InputField.h"

#include <cctype>

#include "engine/core/Entity.h"
#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {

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
// Code points of a UTF-8 string, and the byte where each starts.
std::vector<size_t> CodePointStarts(const std::string& s) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

void InputField::Set(std::string text, bool notify) {
    if (characterLimit > 0) {
        const auto starts = CodePointStarts(text);
        if (starts.size() > static_cast<size_t>(characterLimit)) text.resize(starts[static_cast<size_t>(characterLimit)]);
    }
    if (text == text_) return;
    text_ = std::move(text);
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

void InputField::UpdateLabel() {
    if (Graphic* p = placeholder_.get()) p->SetEnabled(text_.empty());
    Text* t = textComponent_.get();
    if (!t) return;
    if (contentType == ContentType::Password || contentType == ContentType::Pin) {
        std::string masked;
        for (size_t n = CodePointStarts(text_).size(); n > 0; --n) AppendUtf8(masked, asteriskChar);
        t->SetText(std::move(masked));
    } else {
        t->SetText(text_);
    }
}

bool InputField::Accepts(char32_t c, size_t at) const {
    if (c < 0x20 && c != '\n') return false;
    switch (contentType) {
        case ContentType::IntegerNumber: return IsDigit(c) || (c == '-' && at == 0 && text_.find('-') == std::string::npos);
        case ContentType::DecimalNumber:
            return IsDigit(c) || (c == '-' && at == 0 && text_.find('-') == std::string::npos) ||
                   (c == '.' && text_.find('.') == std::string::npos);
        case ContentType::Pin: return IsDigit(c);
        case ContentType::Alphanumeric: return IsDigit(c) || IsAsciiLetter(c);
        case ContentType::EmailAddress:
            return IsDigit(c) || IsAsciiLetter(c) || (c == '@' && text_.find('@') == std::string::npos) ||
                   std::string_view("!#$%&'*+-/=?^_`{|}~.").find(static_cast<char>(c)) != std::string_view::npos;
        default: return true;
    }
}

void InputField::Type(const std::string& typed) {
    std::string next = text_;
    size_t i = 0;
    while (i < typed.size()) {
        const auto c0 = static_cast<unsigned char>(typed[i]);
        const size_t len = c0 < 0x80 ? 1 : (c0 >> 5) == 0x6 ? 2 : (c0 >> 4) == 0xE ? 3 : (c0 >> 3) == 0x1E ? 4 : 1;
        char32_t cp = c0;
        if (len > 1 && i + len <= typed.size()) {
            cp = len == 2 ? (c0 & 0x1F) : len == 3 ? (c0 & 0x0F) : (c0 & 0x07);
            for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(typed[i + k]) & 0x3F);
        }
        i += len;
        if (cp == '\b') {
            const auto starts = CodePointStarts(next);
            if (!starts.empty()) next.resize(starts.back());
            continue;
        }
        if (cp == '\n' || cp == '\r') {
            if (lineType != LineType::MultiLineNewline) {
                Set(next, true);
                DeactivateInputField();
                return;
            }
            cp = '\n';
        }
        if (characterLimit > 0 && CodePointStarts(next).size() >= static_cast<size_t>(characterLimit)) continue;
        std::swap(next, text_);  // Accepts looks at the text so far
        const bool ok = Accepts(cp, CodePointStarts(text_).size());
        std::swap(next, text_);
        if (ok) AppendUtf8(next, cp);
    }
    Set(std::move(next), true);
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable() || focused_) return;
    focused_ = true;
    canceled_ = false;
    original_ = text_;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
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
    if (input.GetKeyDown(KeyCode::Escape)) {
        canceled_ = true;
        DeactivateInputField();
        e.Use();
        return;
    }
    if (!readOnly && !input.inputString().empty()) Type(input.inputString());
    if (focused_ && lineType != LineType::MultiLineNewline &&
        (input.GetKeyDown(KeyCode::Return) || input.GetKeyDown(KeyCode::KeypadEnter)))
        DeactivateInputField();
    e.Use();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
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
