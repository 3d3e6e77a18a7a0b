/*
 * Holds a list of options and the index of the chosen one, and mirrors that option into an
 * optional caption text and image. Each change to the list, index or caption targets ends in
 * RefreshShownValue. Only the index setters can raise onValueChanged; edits to the list move the
 * index silently.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

void from_json(const nlohmann::json& j, Dropdown::OptionData& o) {
    // Clears the target first, so a reused object keeps no text or image from before.
    o = Dropdown::OptionData{};
    if (j.is_string()) {
        o.text = j.get<std::string>();
        return;
    }
    o.text = j.value("text", std::string());
    if (j.contains("image")) o.image = j.at("image").get<AssetRef<Sprite>>().handle;
}

void to_json(nlohmann::json& j, const Dropdown::OptionData& o) {
    j = nlohmann::json{{"text", o.text}};
    if (o.image) j["image"] = AssetRef<Sprite>(o.image.get());
}

void Dropdown::Set(int v, bool notify) {
    const int count = static_cast<int>(options_.size());
    // The empty case is handled apart because std::clamp needs its upper bound to be no lower than
    // 0. With three options, 7 becomes 2.
    v = count == 0 ? 0 : std::clamp(v, 0, count - 1);
    // Compared after clamping, so asking for 7 while 2 is selected changes nothing and notifies
    // nobody.
    if (v == value_) return;
    value_ = v;
    RefreshShownValue();
    // Comes last, so listeners see the new value and caption.
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::SetOptions(std::vector<OptionData> options) {
    options_ = std::move(options);
    // A shorter list pulls the index in: 4 with two options left becomes 1.
    value_ = options_.empty() ? 0 : std::clamp(value_, 0, static_cast<int>(options_.size()) - 1);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options_.push_back({t, {}});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::SetCaptionText(Text* t) {
    captionText_ = t;
    RefreshShownValue();
}

void Dropdown::SetCaptionImage(Image* i) {
    captionImage_ = i;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // An index outside the list, possible when value is loaded from an asset, shows an empty
    // caption.
    const OptionData* shown =
        value_ >= 0 && value_ < static_cast<int>(options_.size()) ? &options_[static_cast<size_t>(value_)] : nullptr;
    if (Text* t = captionText_.get()) t->SetText(shown ? shown->text : std::string());
    if (Image* i = captionImage_.get()) {
        i->SetSprite(shown ? shown->image.get() : nullptr);
        i->SetEnabled(shown && shown->image);
    }
}

void Dropdown::Choose(int index) {
    if (!expanded_) return;
    // Picking the option already selected raises no event but still closes the list.
    SetValue(index);
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    if (expanded_) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }
void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    // Loaded fields bypass the setters, so the caption is brought up to date here.
    RefreshShownValue();
}

void Dropdown::RegisterType() {
    ComponentRegistry::Register<Dropdown>("Dropdown")
        .Inherits<Selectable>()
        .Field("options", &Dropdown::options_)
        .Field("value", &Dropdown::value_)
        .Field("captionText", &Dropdown::captionText_)
        .Field("captionImage", &Dropdown::captionImage_);
}

}  // namespace engine
