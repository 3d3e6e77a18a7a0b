#pragma once
// A part of a tank that can leave its body (the T4's drone): while it is
// away it must stay visible even when its tank hides in a bush, and once
// back it hides with the tank. It takes its meshes out of the tank's bush
// tint and shows or hides them itself. Not networked: every peer runs it
// from the skill commands that move the part.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BushTint;

class TankSubObject : public TEngineBehaviour {
public:
    // the part leaving and coming back
    virtual void OnFlyOut();
    virtual void OnFlyBack();
    void ShowMesh(bool show);

    void Start() override;
    void OnDestroy() override;

    engine::Handle<BushTint> healthColor;  // the tank's tint, found above at start
    std::vector<engine::Handle<engine::MeshRenderer>> meshes;
    bool inBush = false;

protected:
    virtual void OnGetInBush(bool in);

private:
    engine::Subscription bushSub_;
};

}  // namespace game
