#pragma once
// The shells of the T50's side guns. Each kind grows with the first-skill
// level of the T50 that fires it, set once, at the first launch of the
// pooled object (a pooled shell only ever serves the one owner): the
// armour-piercing shell gains penetration, the mortar bomb a percentage,
// the guillotine shell doubles its damage.
#include <cstdint>

#include "combat/projectiles/BaseTankShell.h"

namespace game {

enum class ArmadaShellType : int32_t { AP = 0, Mortar = 1, Guillotine = 2 };

class ArmadaTankShell : public BaseTankShell {
public:
    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTankShell::Fields(std::move(b)).Field("armadaShellType", &ArmadaTankShell::armadaShellType);
    }

    void InitTankShell(const engine::Vector3& pos, const engine::Vector3& velo) override;
    // The bonus of this kind for a shooter at first-skill level n.
    void ApplyLevelBonus(int n);

    ArmadaShellType armadaShellType = ArmadaShellType::AP;
    bool armadaShellInited = false;
};

}  // namespace game
