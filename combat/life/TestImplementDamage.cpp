/*
 * Applies a configured damage record to the life object beside it in a burst of ten on a key
 * press.
 */
#include "combat/life/TestImplementDamage.h"

#include "combat/life/BaseLifeObject.h"
#include "engine/core/Entity.h"
#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {}

void TestImplementDamage::Start() { blo = GetComponent<BaseLifeObject>(); }

void TestImplementDamage::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Q) || !blo) return;
    // The handle is tested before each hit, so the burst ends once the object is gone.
    for (int i = 0; i < 10 && blo; ++i) blo->ImplementDamage(dam, nullptr);
}

void RegisterTestImplementDamageTypes() {
    engine::ComponentRegistry::Register<TestImplementDamage>("TestImplementDamage")
        .Field("dam", &TestImplementDamage::dam);
}

}  // namespace game
