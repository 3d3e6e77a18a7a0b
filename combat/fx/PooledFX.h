#pragma once
// An effect lent out by the effect pool. It is free while its entity is
// inactive. Played with automatic recycling it switches itself off once
// nothing of it plays any more; otherwise its user stops it. With a holder it
// follows the holder (through the holder's effect anchor when it names one).
#include "engine/core/Object.h"
#include "combat/fx/BaseFX.h"

namespace engine {
class Transform;
}

namespace game {

class PooledFX : public BaseFX {
public:
    void PlayPooledFX(bool ifAutoRecycle, engine::Behaviour* holder = nullptr);
    // Stops it and gives it back to the pool.
    virtual void StopFX();
    bool InUse() const { return entity().activeSelf(); }

    bool ifAutoRecycle = false;

    void Update() override;
    void LateUpdate() override;

protected:
    void FollowHolder();

private:
    engine::Handle<engine::Transform> follow_;
};

}  // namespace game
