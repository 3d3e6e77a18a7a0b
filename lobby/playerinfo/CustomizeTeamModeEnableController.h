#pragma once
// Shows the custom team mode's entry while the player's permission lasts,
// with its expiry in the player's own time zone; hides it once it ran out.
#include "data/widgets/BasePlayerInfoListener.h"
#include "engine/core/Entity.h"
#include "engine/ui/Text.h"

namespace game {

class CustomizeTeamModeEnableController : public BasePlayerInfoListener {
public:
    static constexpr const char* kDeadlineFormat = "到期：\r\n{0}";

    std::string PropertyName() const override { return "custom_team_mode_date"; }
    void OnPropertyChanged(const JsonValue& n) override;

    engine::Handle<engine::Entity> root;
    engine::Handle<engine::Text> deadlineText;
};

}  // namespace game
