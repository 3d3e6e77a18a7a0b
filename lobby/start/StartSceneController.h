#pragma once
// The controller of the start scene "0Start". On the first run of the app
// (no local "language" yet) it picks the display language from the device's
// system language, stores it under "language" and makes it current; a stored
// choice is left alone. The scene's connection status and login buttons
// come with the login screens.
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/MarketChannelType.h"
#include "engine/app/Application.h"
#include "framework/core/TankBaseSceneController.h"

namespace game {

class StartSceneController : public TankBaseSceneController {
public:
    // the local key of the first-run language choice
    static constexpr std::string_view kLanguageKey = "language";

    // The table's name of the system language ("中文" for every Apple-channel
    // build), or "English" when the table has no such column.
    static std::string FirstRunLanguage(engine::SystemLanguage systemLanguage, MarketChannelType channel,
                                        const std::vector<std::string>& knownLanguages);
    // Chooses, stores and applies the language when none is stored.
    static void ChooseLanguageOnFirstRun();

    void Awake() override;
};

}  // namespace game
