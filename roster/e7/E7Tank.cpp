#include "roster/e7/E7Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = BaseTankBody::Fields(engine::ComponentRegistry::Register<E7Tank>("E7Tank"));
}  // namespace
}  // namespace game
