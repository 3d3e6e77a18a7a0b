#pragma once
// One rope of the puppet controller: shown by activating its entity and
// unrolling its animation, hidden by rolling it back and deactivating the
// entity once the clip has run.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Animation.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/AnimationCtrl.h"

namespace game {

class PuppetRope : public TEngineBehaviour {
public:
    void ShowRope(bool show);

    AnimationCtrl puppetRopeAni;
    engine::Handle<engine::Animation> ropeClip;  // the template's "puppetRopeAni"

private:
    engine::Routine DeactiveEntity(float after);
    engine::RoutineHandle hiding_;
};

}  // namespace game
