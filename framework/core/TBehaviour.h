#pragma once
// A component of an actor's tree, initialised by the actor in three passes:
// every component's PreInitComponent, then every InitComponent, then every
// Init, so each pass can rely on the earlier passes of all the others.
// Subclasses override the passes they need and call the base first.
#include "framework/core/TEngineBehaviour.h"

namespace game {

class TBehaviour : public TEngineBehaviour {
public:
    virtual void PreInitComponent() {}
    virtual void InitComponent() {}
    virtual void Init() {}
};

}  // namespace game
