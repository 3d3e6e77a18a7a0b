#include "roster/e8/E8Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = BaseTankBody::Fields(engine::ComponentRegistry::Register<E8Tank>("E8Tank"));
}  // namespace
}  // namespace game
