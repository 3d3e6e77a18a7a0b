/*
 * Turns keys into displayed text through Localization and lets a list of cells switch the
 * language. Each refresh of a text goes through OnLocalize, which settles the component and key,
 * writes through SetValue and then raises onTextChange. A clicked cell changes and saves the
 * language but does not recolour itself, since enabled cells do that from their language
 * subscription.
 */
#include "framework/ui/UILocalize.h"

#include "engine/core/Entity.h"
#include "engine/core/Messages.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/InputField.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/TTool.h"
#include "framework/ui/Localization.h"

namespace game {
namespace {

// The local key of the first-run language choice.
constexpr std::string_view kChosenLanguageKey = "language";

}  // namespace

// UILocalize

void UILocalize::SetKey(std::string value) {
    key = std::move(value);
    OnLocalize();
}

void UILocalize::SetValue(const std::string& v) {
    if (v.empty()) return;
    engine::Text* t = cText.get();
    if (!t) return;
    // Only a field whose own text component is this text takes the value; any other text under a
    // field is written directly.
    for (engine::InputField* input : entity().GetComponentsInParent<engine::InputField>(true)) {
        if (input->textComponent() == t) {
            input->SetText(v);
            return;
        }
    }
    t->SetText(v);
}

void UILocalize::OnLocalize() {
    if (!cText) cText = entity().GetComponent<engine::Text>();
    // Happens only while the key is empty, so later refreshes look up the stored key and not the
    // translation now on display.
    if (key.empty() && cText) key = cText->text();
    if (!key.empty()) SetValue(Localization::Get(key));
    // Raised even when nothing was written, and with null when the entity has no text, so
    // listeners must check.
    onTextChange.Invoke(cText.get());
}

void UILocalize::Start() {
    mStarted = true;
    OnLocalize();
}

void UILocalize::OnEnable() {
    // An enable before Start is skipped because Start does the first refresh itself.
    if (mStarted) OnLocalize();
}

// LanguageCell

void LanguageCell::InitWithLanguage(const std::string& l) {
    if (text) text->SetText(l);
    myLanguage = l;
    ShowSelection();
}

void LanguageCell::OnClick() {
    Localization::SetLanguage(myLanguage);
    LocalDBCtrl::SetString(kChosenLanguageKey, myLanguage);
    LocalDBCtrl::Save();
}

void LanguageCell::OnLanguageChanged(const std::string&) { ShowSelection(); }

void LanguageCell::OnEnable() {
    // Catches up with a change missed while disabled, when OnDisable had dropped the subscription.
    ShowSelection();
    languageSub_ = Localization::onLanguageChanged().Subscribe([this](const std::string& l) { OnLanguageChanged(l); });
}

void LanguageCell::OnDisable() { languageSub_.Reset(); }

void LanguageCell::ShowSelection() {
    if (bg) bg->SetColor(myLanguage == Localization::language() ? selected : normal);
}

// LanguageController

void LanguageController::Start() {
    const std::vector<std::string> languages = Localization::knownLanguages();
    TTool::RegularList(cellsList, static_cast<int>(languages.size()));
    // Both sizes bound the loop, so neither list is overrun if their lengths differ; empty handles
    // are skipped.
    for (size_t i = 0; i < cellsList.size() && i < languages.size(); ++i)
        if (LanguageCell* cell = cellsList[i].get()) cell->InitWithLanguage(languages[i]);
}

// FontSwitcher

void FontSwitcher::SwitchFont() {
    engine::Font* font = f.get();
    for (engine::Text* t : engine::Entity::FindObjectsOfType<engine::Text>(true)) t->SetFont(font);
}

void RegisterUILocalizeTypes() {
    engine::ComponentRegistry::Register<UILocalize>("UILocalize").Field("key", &UILocalize::key);
    // Ties the message name to the refresh.
    engine::MessageRegistry::Register("OnLocalize", &UILocalize::OnLocalize);
    engine::ComponentRegistry::Register<LanguageCell>("LanguageCell")
        .Field("text", &LanguageCell::text)
        .Field("bg", &LanguageCell::bg)
        .Field("myLanguage", &LanguageCell::myLanguage);
    engine::ComponentRegistry::Register<LanguageController>("LanguageController")
        .Field("cellsList", &LanguageController::cellsList);
    engine::ComponentRegistry::Register<FontSwitcher>("FontSwitcher").Field("f", &FontSwitcher::f);
    engine::ComponentRegistry::Register<LocalizeAdditionSetter>("LocalizeAdditionSetter");
}

}  // namespace game
