#pragma once
// What the parts of a tank see of the tank's bush hiding and health tint
// (HealthColor, in the battle presentation, is the concrete one): the bush
// event, raised when the tank enters (true) or leaves (false) a bush, and
// the renderers the hiding and the tint must leave alone (parts that fly
// away from the tank manage their own visibility). The parts find it above
// them by this type, so the combat core never names the presentation's.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BushTint : public TEngineBehaviour {
public:
    ~BushTint() override = 0;

    engine::Event<bool> onGetInBush;
    std::vector<engine::Handle<engine::MeshRenderer>> ignoreMeshRenderers;
};

inline BushTint::~BushTint() = default;

}  // namespace game
