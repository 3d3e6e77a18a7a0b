#pragma once
// An effect: an entity whose sound, legacy animation and particle systems
// play together when it starts. Explosions, trails and muzzle flashes are
// effects; pooled ones derive from PooledFX.
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseFX : public TEngineBehaviour {
public:
    // Activates the entity and plays what it carries.
    virtual void StartFX();
    // While its sound, animation or any particle system plays.
    virtual bool IsPlaying() const;
};

}  // namespace game
