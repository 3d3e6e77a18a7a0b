#pragma once
// An effect lent out by the effect pool. It is idle while its entity is
// inactive and in use while it is active. Played with automatic recycling it
// returns by itself once nothing of it plays any more; stopping it turns
// automatic recycling on. With a holder it follows the holder (through the
// holder's effect anchor when the holder names one) and returns at once when
// the holder is destroyed. A scene load returns every effect in use.
#include "combat/fx/BaseFX.h"
#include "engine/core/Object.h"

namespace engine {
class Component;
}

namespace game {

class IFXTrans;

class PooledFX : public BaseFX {
public:
    // Places the effect on the holder (may be none), then starts it.
    void PlayPooledFX(bool ifAutoRecycle, engine::Component* holder = nullptr);
    // Ends emission and lets the effect return once it has run out.
    void StopFX() override;
    // Returns it to the pool at once: sound, particles (cleared) and
    // animation stopped, entity inactive, holder forgotten.
    virtual void Recycle();
    // Puts the effect on its anchor: the holder's effect transform, else
    // the holder's own transform.
    virtual void SetFXPos();

    bool InUse() const { return entity().activeSelf(); }

    bool holderSetted = false;
    engine::Handle<engine::Component> fxHolder;
    bool autoRecycle = false;

    void LateUpdate() override;

protected:
    // The holder seen as an effect anchor, or none.
    IFXTrans* fxRoot() const;
};

}  // namespace game
