/*
 * Registers the mortar shell with the plain tank shell's fields.
 */
#include "roster/aegistank/AegisMortar.h"

namespace game {

void RegisterAegisMortarTypes() {
    BaseTankShell::Fields(engine::ComponentRegistry::Register<AegisMortar>("AegisMortar"));
}

}  // namespace game
