#include "roster/e4/E4Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = BaseTankBody::Fields(engine::ComponentRegistry::Register<E4Tank>("E4Tank"));
}  // namespace
}  // namespace game
