#include "roster/e101/E101Tank.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = BaseTankBody::Fields(engine::ComponentRegistry::Register<E101Tank>("E101Tank"));
}  // namespace
}  // namespace game
