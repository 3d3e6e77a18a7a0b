#include "account/channel/ChannelController.h"

#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/SceneInstance.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<ChannelController>("ChannelController");
}  // namespace

ChannelController* ChannelController::instance() { return SceneInstance<ChannelController>::Get(); }

engine::Event<const std::string&>& ChannelController::onHostCall() {
    return engine::WorldLocal<engine::Event<const std::string&>, struct HostCallTag>::Current();
}

void ChannelController::OnAndroidEscape() { onHostCall().Invoke(kExitGameCall); }

void ChannelController::Awake() { SceneInstance<ChannelController>::Set(*this); }

}  // namespace game
