#include "account/channel/ChannelControllerCreator.h"

#include <string>

#include "account/channel/MarketChannel.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/DLoger.h"

namespace game {
void ChannelControllerCreator::Awake() {
    const std::string path = kTemplatePath + std::string(EnumName(MarketChannel::CurrentChannel(entity().world())));
    const auto* original = engine::Resources::Load<engine::EntityTemplate>(path);
    if (!original) {
        // A shipped build has the template; a missing one leaves the build
        // without a controller, which reads every switch at its default.
        DLoger::LError("channel controller template missing: " + path);
        return;
    }
    engine::Entity* controller = engine::Instantiate(*original);
    if (!controller) return;
    controller->SetName(kEntityName);
    engine::Object::DontDestroyOnLoad(controller);
}

void RegisterChannelControllerCreatorTypes() {
    engine::ComponentRegistry::Register<ChannelControllerCreator>("ChannelControllerCreator");
}

}  // namespace game
