#include "account/channel/ChannelController.h"

#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/SceneInstance.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<ChannelController>("ChannelController");
}  // namespace

ChannelController* ChannelController::instance() { return SceneInstance<ChannelController>::Get(); }

engine::Event<const std::string&>& ChannelController::onHostCall() {
    static engine::Event<const std::string&> event;
    return event;
}

void ChannelController::OnAndroidEscape() { onHostCall().Invoke(kExitGameCall); }

void ChannelController::Awake() { SceneInstance<ChannelController>::Set(*this); }

}  // namespace game
