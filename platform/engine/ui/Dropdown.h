#pragma once
// A choice among text options. The caption shows the chosen option; a click
// opens the list (headless: the expanded flag) and choosing sets the value.
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Image;
class Text;

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
public:
    struct OptionData {
        std::string text;
        Handle<Sprite> image;
    };

    const std::vector<OptionData>& options() const { return options_; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& options);
    void ClearOptions();

    int value() const { return value_; }
    // Clamped to the options; raises onValueChanged when it changes.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    Event<int> onValueChanged;

    Text* captionText() const { return captionText_.get(); }
    void SetCaptionText(Text* t);
    Image* captionImage() const { return captionImage_.get(); }
    void SetCaptionImage(Image* i);
    void RefreshShownValue();

    void Show() { expanded_ = IsInteractable(); }
    void Hide() { expanded_ = false; }
    bool IsExpanded() const { return expanded_; }
    // Chooses an option as a finger on the open list would, and closes it.
    void Choose(int index);

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnCancel(BaseEventData& e) override;
    void OnEnable() override;
    static void RegisterType();

private:
    void Set(int v, bool notify);

    std::vector<OptionData> options_;
    int value_ = 0;
    Handle<Text> captionText_;
    Handle<Image> captionImage_;
    bool expanded_ = false;
};

}  // namespace engine
