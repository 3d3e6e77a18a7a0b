#include "roster/e2/E2Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = BaseTankBody::Fields(engine::ComponentRegistry::Register<E2Tank>("E2Tank"));
}  // namespace
}  // namespace game
