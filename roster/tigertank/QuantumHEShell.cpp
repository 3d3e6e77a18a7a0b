/*
 * Stamps the shell's launch time and, when it explodes, turns the flight time into the damage
 * record's extra percentage before the base explosion runs.
 */
#include "roster/tigertank/QuantumHEShell.h"

#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/ResourcePath.h"

namespace game {
namespace {
constexpr float kFullUntil = 0.3333f;  // seconds, not a third
constexpr float kHalfFrom = 0.6666f;
}  // namespace

int32_t QuantumHEShell::ExtraPerDamageAt(float t) {
    if (t < kFullUntil) return 100;
    // A straight fall: at 0.5 s it is -2.25 + 3.5 - 1 = 0.25, so 25. The cast cuts toward zero, so
    // the slope ends at -49 before the step to -50.
    if (t < kHalfFrom) return static_cast<int32_t>((t * -4.5f + 3.5f - 1.0f) * 100.0f);
    return -50;
}

void QuantumHEShell::InitTankShell(const engine::Vector3& pos, const engine::Vector3& velo) {
    BaseTankShell::InitTankShell(pos, velo);
    startTime = engine::Time::timeSinceLevelLoad();
}

std::string QuantumHEShell::LuanchSoundPath() const { return ResourcePath::quantumShell; }

void QuantumHEShell::ApplyTriggerExplosion() {
    damage.extraPerDamage = ExtraPerDamageAt(engine::Time::timeSinceLevelLoad() - startTime);
    BaseTankShell::ApplyTriggerExplosion();
}

void RegisterQuantumHEShellTypes() {
    BaseTankShell::Fields(engine::ComponentRegistry::Register<QuantumHEShell>("QuantumHEShell"));
}

}  // namespace game
