#include "roster/e9/E9Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = BaseTankBody::Fields(engine::ComponentRegistry::Register<E9Tank>("E9Tank"));
}  // namespace
}  // namespace game
