#include "roster/t1/T1Tank.h"

#include "combat/bodies/NetFrame.h"
#include "combat/net/Xtension.h"
#include "engine/scene/ComponentRegistry.h"
#include "roster/t1/T1Turret.h"

namespace game {
namespace {
constexpr float kShowDuration = 5;     // seconds until the showcase may play again
constexpr float kShowUnfoldAfter = 2;  // seconds in car form on the showcase
}  // namespace

T1Turret* T1Tank::Turret() { return dynamic_cast<T1Turret*>(turret.get()); }

void T1Tank::InterActivateFirstSkill(const engine::Vector2& /*touchPos*/) {
    CmdCreateFirstSkillCmdWrapper(Xtension::GetMsgBytes(!tranState), NetFrame::TurretDelayedFrame());
    tranState = !tranState;
}

void T1Tank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    auto reader = ReadBytes(bytes);
    const bool toCar = reader.ReadBool();
    if (T1Turret* t = Turret()) t->TransformToSportsCar(toCar);
    // The next request starts from the form every peer is in, not from the
    // last swipe, which the server may have dropped.
    tranState = toCar;
}

void T1Tank::ShowTransformFX() {
    if (showingTransform) return;
    SingleSkillTankBody::ShowTransformFX();
    if (T1Turret* t = Turret()) t->ShowTransFX(kShowUnfoldAfter);
    SetShowedAfterSecond(kShowDuration);
}

void RegisterT1TankTypes() { SingleSkillTankBody::Fields(engine::ComponentRegistry::Register<T1Tank>("T1Tank")); }

}  // namespace game
