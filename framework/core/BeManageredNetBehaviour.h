#pragma once
// A networked object walked by the managed update loop (the frame clock, the
// camp and life objects): it joins the pool when it becomes enabled with its
// entity active and leaves when either stops. Subclasses that override
// OnEnable or OnDisable call the base hook.
#include "engine/core/Entity.h"
#include "framework/core/BaseNetworkBehaviour.h"
#include "framework/core/BeManageredUpdateController.h"
#include "framework/core/IBeManageredObject.h"

namespace game {

class BeManageredNetBehaviour : public BaseNetworkBehaviour, public IBeManageredObject {
public:
    void OnEnable() override { BeManageredUpdateController::AddToPool(*this, entity().world()); }
    void OnDisable() override { BeManageredUpdateController::RemoveFromPool(*this, entity().world()); }

    void MUpdate() override {}
    void MLateUpdate() override {}
    void MFixedUpdate() override {}
    bool NeedBeExcute() const final { return isActiveAndEnabled(); }
    int32_t ExcuteWeight() const override = 0;
};

}  // namespace game
