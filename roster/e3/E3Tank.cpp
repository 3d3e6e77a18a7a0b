#include "roster/e3/E3Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = BaseTankBody::Fields(engine::ComponentRegistry::Register<E3Tank>("E3Tank"));
}  // namespace
}  // namespace game
