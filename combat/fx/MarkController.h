#pragma once
// A ground marker that a tank skill shows where it aims: put down at a
// point (leaving its parent, upright), and taken back under the parent it
// had when it first ran, hidden.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class MarkController : public TEngineBehaviour {
public:
    void PutMarkTo(const engine::Vector3& pos);
    void GetBackMark();

    void Start() override;

private:
    void Remember();

    engine::Handle<engine::Transform> parent;
    engine::Handle<engine::MeshRenderer> render;
    bool remembered_ = false;
};

}  // namespace game
