#include "roster/e10/E10Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = BaseTankBody::Fields(engine::ComponentRegistry::Register<E10Tank>("E10Tank"));
}  // namespace
}  // namespace game
