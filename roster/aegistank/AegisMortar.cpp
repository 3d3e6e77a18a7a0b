#include "roster/aegistank/AegisMortar.h"

namespace game {
namespace {
const auto kRegistered = BaseTankShell::Fields(engine::ComponentRegistry::Register<AegisMortar>("AegisMortar"));
}  // namespace

}  // namespace game
