#include "roster/t4/T4Drone.h"

#include "engine/core/Entity.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<T4Drone>("T4Drone");
}  // namespace

void T4Drone::Start() {
    TankSubObject::Start();
    seat = transform().parent();
}

void T4Drone::LeaveTank() {
    transform().SetParent(nullptr, true);
    OnFlyOut();
}

void T4Drone::ReturnToTank() {
    if (engine::Transform* s = seat.get()) {
        transform().SetParent(s, false);
        transform().SetLocalPosition(engine::Vector3(0, 0, 0));
        transform().SetLocalRotation(engine::Quaternion::identity);
    }
    OnFlyBack();
}

}  // namespace game
