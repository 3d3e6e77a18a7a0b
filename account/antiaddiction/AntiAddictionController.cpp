#include "account/antiaddiction/AntiAddictionController.h"

#include <utility>

#include "data/store/PlayerData.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/BaseAppController.h"
#include "framework/core/BaseSceneController.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<AntiAddictionController>("AntiAddictionController")
                             .Field("channelNeedsCheck", &AntiAddictionController::channelNeedsCheck);
}  // namespace

void AntiAddictionController::Awake() {
    if (!channelNeedsCheck) return;
    const engine::Handle<AntiAddictionController> self(this);
    BaseAppController::AddAdditionalLoginProcessing([self](std::function<void()> next) {
        // A controller gone with its scene no longer holds the login back.
        if (!self) {
            next();
            return;
        }
        self->Check(std::move(next));
    });
}

void AntiAddictionController::Check(std::function<void()> next) {
    if (BaseSceneController::GetCurrentSceneName() != "0Start") {
        next();
        return;
    }
    const int level = PlayerData::Singleton().GetInt("antiadi_level");
    if (level == 4) {
        next();
        return;
    }
    // The views come with the lobby; until one lets the player in, the login waits.
    if (level >= 0 && level <= 3) pending_ = std::move(next);
}

void AntiAddictionController::LetPlayerEnter() {
    if (auto next = std::exchange(pending_, nullptr)) next();
}

}  // namespace game
