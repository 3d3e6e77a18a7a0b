#pragma once
// A text entry. Clicking it selects and focuses it; while focused it takes
// the characters typed each frame (Input::inputString): backspace deletes,
// Return ends a single-line edit, Escape ends it and restores the text the
// edit began with. onValueChanged follows every change; onEndEdit comes when
// focus leaves (with the final text). The text component shows the text
// (masked for passwords) and the placeholder shows while it is empty.
#include <string>

#include "engine/ui/Selectable.h"

namespace engine {

class Text;

class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IPointerClickHandler,
                   public ISubmitHandler {
public:
    enum class ContentType {
        Standard,
        Autocorrected,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin
    };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    Text* textComponent() const { return textComponent_.get(); }
    void SetTextComponent(Text* t);
    Graphic* placeholder() const { return placeholder_.get(); }
    void SetPlaceholder(Graphic* g);

    int characterLimit = 0;  // 0: none; counted in characters
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;
    char32_t asteriskChar = U'*';

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    static void RegisterType();

private:
    void Set(std::string text, bool notify);
    // Whether the content type lets c follow the text typed so far.
    bool Accepts(char32_t c, const std::string& current) const;
    void Type(const std::string& typed);
    void UpdateLabel();

    std::string text_;
    std::string original_;
    Handle<Text> textComponent_;
    Handle<Graphic> placeholder_;
    bool focused_ = false;
    bool canceled_ = false;
};

}  // namespace engine
