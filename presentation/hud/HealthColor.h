#pragma once
// How a life object's body looks: it darkens as health falls (a wreck is
// dark grey, not black), pulses while invincible (then shows the health of
// that moment, healed or hurt on the way), and is hidden while the
// object stands in a bush. Bush changes are announced by onGetInBush, which
// the health strip, the tank's parts, the blob shadow and the skid marks use
// to hide themselves too. The bush test is the level regions' (through
// CombatHooks::checkInBush); a scene without bushes never hides anything.
#include <vector>

#include "combat/life/BushTint.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"

namespace game {

class BaseLifeObject;

class HealthColor : public BushTint {
public:
    bool InBushState() const { return inBushState; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Health tint of the renderers for life percent p.
    void OnHealthChanged(float p);
    void OnInvincibleChanged(bool invincible);

    // template data (ignoreMeshRenderers comes from BushTint)
    std::vector<engine::Handle<engine::MeshRenderer>> addedMeshRenderers;
    engine::Handle<BaseLifeObject> baseLifeObject;  // unset: the first above

    // state
    std::vector<engine::Handle<engine::MeshRenderer>> meshRenders;
    bool invincibleState = false;
    bool inBushState = false;
    engine::Color originColor = engine::Color::white;
    float checkInBushTime = 0;  // unscaled seconds since start

private:
    // Drops the renderers that have been destroyed.
    void ArrangeRenderers();
    void SetRenderersEnabled(bool enabled);
    void SetRenderersColor(const engine::Color& c);

    bool active_ = false;
    float healthPercent_ = 1;  // as last announced, for the tint after invincibility
    engine::Subscription healthSub_;
    engine::Subscription invincibleSub_;
};

}  // namespace game
