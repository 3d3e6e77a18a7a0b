/*
 * Turns the player's aim into two skill commands and carries them out when they arrive. The
 * InterActivate methods find the aimed world point and send a vector with the current frame; the
 * matching Excute methods read the vector back, refuse one that is not finite, and hand it to the
 * shield controller or the turret. Skill levels set the cooldowns and the mortar damage, and the
 * garage show plays the salvo without a command.
 */
#include "roster/aegistank/AegisTank.h"

#include <cmath>
#include <string>

#include "combat/bodies/NetFrame.h"
#include "combat/net/Xtension.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/DLoger.h"
#include "framework/tools/TTool.h"
#include "roster/aegistank/AegisShieldController.h"
#include "roster/aegistank/AegisTurret.h"

namespace game {
namespace {

// A vector from another peer turns the shield or the turret: nowhere is refused.
bool Usable(const engine::Vector3& v, const char* what) {
    if (Finite(v)) return true;
    if (const auto& log = DLoger::Error()) log->L(std::string("Aegis tank ") + what + " command out of range; dropped");
    return false;
}
}  // namespace

AegisShieldController* AegisTank::ShieldController() {
    // Looked up with inactive children included and then kept, because a raised shield leaves the
    // hierarchy and a later search would miss it.
    if (!aegisShieldController) aegisShieldController = GetComponentInChildren<AegisShieldController>(true);
    return aegisShieldController.get();
}

AegisTurret* AegisTank::aegisTurret() { return dynamic_cast<AegisTurret*>(turret.get()); }

void AegisTank::OnDestroy() {
    // A raised shield stands detached in the world; it goes with its tank.
    if (AegisShieldController* s = aegisShieldController.get())
        if (!s->transform().parent()) engine::Object::Destroy(&s->entity());
    SkillTankBody::OnDestroy();
}

// Distance is measured with height, but the tank's forward is flattened first. Facing +z, an aim
// 0.5 away gives (0, 2, 0.1), one 1.0 away gives (0, 2, 1), about 63 degrees up, and from 2.0 on
// the result is p - pos with its height kept.
engine::Vector3 AegisTank::ShieldDirection(const engine::Vector3& p) const {
    const engine::Vector3 pos = transform().position();
    const float d = (p - pos).magnitude();
    engine::Vector3 f = transform().forward();
    f.y = 0;
    f = f.normalized();
    if (d < kUpRange) return engine::Vector3(0, 2, 0) + f * 0.1f;
    if (d < kForwardRange) return engine::Vector3(0, 2, 0) + f;
    return p - pos;
}

void AegisTank::InterActivateFirstSkill(const engine::Vector2& touchPos) {
    const engine::Vector3 p = TTool::GetWorldPointByScreenPoint(touchPos, transform(), false);
    // The direction is worked out by the sender, so a receiver uses the same vector even if its
    // copy of the tank stands elsewhere.
    CmdCreateFirstSkillCmdWrapper(Xtension::GetMsgBytes(ShieldDirection(p)), NetFrame::CurrentFrame());
}

void AegisTank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    auto reader = ReadBytes(bytes);
    const engine::Vector3 v = reader.ReadVector3();
    if (!Usable(v, "shield")) return;
    if (AegisShieldController* s = ShieldController()) s->OpenAegisShield(v);
}

void AegisTank::InterActivateSecondSkill(const engine::Vector2& touchPos) {
    const engine::Vector3 p = TTool::GetWorldPointByScreenPoint(touchPos, transform(), false);
    // Here the world point itself is sent; the turret makes it relative to its own position when
    // the command runs.
    CmdCreateSecondSkillCmdWrapper(Xtension::GetMsgBytes(p), NetFrame::CurrentFrame());
}

void AegisTank::ExcuteSecondSkillCommand(const std::vector<uint8_t>& bytes) {
    auto reader = ReadBytes(bytes);
    const engine::Vector3 p = reader.ReadVector3();
    if (!Usable(p, "mortar")) return;
    if (AegisTurret* t = aegisTurret()) t->FireMortarAt(p);
}

void AegisTank::SetSkill1Property(int level) { SetSkill1CDByLevel(level); }

void AegisTank::SetSkill2Property(int level) {
    SetSkill2CDByLevel(level);
    if (AegisTurret* t = aegisTurret()) {
        // The salvo reads this value as it makes each shell, so the level must be set before
        // firing to count.
        t->mortarDamage.damage = GetSkill2Damage(level);
        t->mortarDamage.isRealDamage = true;
    }
}

void AegisTank::ShowTransformFX() {
    // A show already running is left alone, so a repeated call does not start a second salvo over
    // the first.
    if (showingTransform) return;
    SkillTankBody::ShowTransformFX();
    if (AegisTurret* t = aegisTurret()) t->ShowFireMortarFX();
    SetShowedAfterSecond(kShowDuration);
}

void AegisTank::ResetAnimation() {
    SkillTankBody::ResetAnimation();
    if (AegisTurret* t = aegisTurret()) t->RestMortarGuns();
}

void RegisterAegisTankTypes() { AegisTank::Fields(engine::ComponentRegistry::Register<AegisTank>("AegisTank")); }

}  // namespace game
