#pragma once
// The tank's bush and health tint. For now it carries what the tank parts
// need of it: the bush event, raised when the tank enters (true) or leaves
// (false) a bush, and the renderers its hiding and tint must leave alone
// (parts that fly away from the tank manage their own visibility).
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class HealthColor : public TEngineBehaviour {
public:
    engine::Event<bool> onGetInBush;
    std::vector<engine::Handle<engine::MeshRenderer>> ignoreMeshRenderers;
};

}  // namespace game
