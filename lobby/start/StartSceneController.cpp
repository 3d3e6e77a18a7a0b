#include "lobby/start/StartSceneController.h"

#include <algorithm>

#include "account/channel/MarketChannel.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/Localization.h"

namespace game {
namespace {

std::string_view LanguageName(engine::SystemLanguage language) {
    switch (language) {
        case engine::SystemLanguage::Chinese:
        case engine::SystemLanguage::ChineseSimplified: return "中文";
        case engine::SystemLanguage::ChineseTraditional: return "繁體中文";
        case engine::SystemLanguage::Japanese: return "日本語";
        case engine::SystemLanguage::Korean: return "한국어";
        case engine::SystemLanguage::Vietnamese: return "Tiếng việt nam";
        default: return "English";
    }
}

}  // namespace

std::string StartSceneController::FirstRunLanguage(engine::SystemLanguage systemLanguage, MarketChannelType channel,
                                                   const std::vector<std::string>& knownLanguages) {
    const std::string name(channel == MarketChannelType::Apple ? "中文" : LanguageName(systemLanguage));
    if (std::find(knownLanguages.begin(), knownLanguages.end(), name) == knownLanguages.end()) return "English";
    return name;
}

void StartSceneController::ChooseLanguageOnFirstRun() {
    if (!LocalDBCtrl::GetString(kLanguageKey).empty()) return;
    const std::string name = FirstRunLanguage(engine::Application::systemLanguage(), MarketChannel::CurrentChannel(),
                                              Localization::knownLanguages());
    Localization::SetLanguage(name);
    LocalDBCtrl::SetString(kLanguageKey, name);
}

void StartSceneController::Awake() {
    ChooseLanguageOnFirstRun();
    TankBaseSceneController::Awake();
}

void RegisterStartSceneControllerTypes() {
    engine::ComponentRegistry::Register<StartSceneController>("StartSceneController");
}

}  // namespace game
