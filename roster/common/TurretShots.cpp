#include "roster/common/TurretShots.h"

#include <algorithm>

#include "combat/bodies/NetFrame.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Time.h"
#include "framework/core/Config.h"

namespace game::TurretShots {

void SendShell(BaseTurret& turret, engine::Transform* gun, engine::Transform* root, float speed, const Damage& damage) {
    const engine::Vector3 origin = turret.GetSuitShellOriginPos(gun, root);
    const engine::Transform& muzzle = root ? *root : turret.transform();
    const ShellCommand cmd(NetFrame::TurretDelayedFrame(), origin, muzzle.forward() * speed);
    turret.SetExplosionObjectCommand(turret.ShellType(), Xtension::GetMsgBytes(cmd), damage);
}

float ServerDelay(float delay) {
    const float step = engine::Time::fixedDeltaTime();
    // Half a step short, so that summing frame times in floats cannot push
    // the wait, and with it the stamp, one step later.
    return std::max(0.0f, delay - step * static_cast<float>(Config::TurretFrameDelay()) - 0.5f * step);
}

}  // namespace game::TurretShots
