#pragma once
// A component walked by the managed update loop: it joins the pool when it
// becomes enabled with its entity active and leaves when either stops.
// Subclasses that override OnEnable or OnDisable call the base hook.
#include "framework/core/IBeManageredObject.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BeManageredBehaviour : public TEngineBehaviour, public IBeManageredObject {
public:
    void OnEnable() override;
    void OnDisable() override;

    void MUpdate() override {}
    void MLateUpdate() override {}
    void MFixedUpdate() override {}
    bool NeedBeExcute() const final { return isActiveAndEnabled(); }
    int32_t ExcuteWeight() const override = 0;
};

}  // namespace game
