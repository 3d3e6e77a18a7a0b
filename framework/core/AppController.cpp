#include "framework/core/AppController.h"

#include "data/store/PlayerData.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<AppController>("AppController");
}  // namespace

bool AppController::FirstTimeLogin() {
    const PlayerData& data = PlayerData::Singleton();
    return data.MainData() != nullptr && data.GetInt("login_times") == 1;
}

}  // namespace game
