#pragma once
// Scales and fades a whole sub-tree of graphics through their material: on
// first play the graphics that use the default interface material get one
// shared "Tank/UI" material whose shader scales the vertices about "_Pivot"
// by "_Scale" and multiplies their alpha by "_AlphaMulti".
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "framework/ui/TBase.h"

namespace game {

class TMatScaleAlpha : public TBase {
public:
    bool controlScale = true;
    float sFrom = 0.0f;
    float sTo = 1.0f;
    bool controlAlpha = true;
    float aFrom = 0.0f;
    float aTo = 1.0f;
    bool controlPivot = true;
    engine::Vector3 overridePivot;                     // zero: the tween's own position
    engine::Handle<engine::Transform> helpPivotTrans;  // pivot at this transform's screen point
    std::vector<engine::Handle<engine::Material>> mats;
    bool matInited = false;

    void Play(bool forward) override;
    void SetTrans(float p) override;
    void OnDestroy() override;

private:
    void InitMaterial();

    engine::Handle<engine::Material> created_;  // owned: destroyed with the tween
};

}  // namespace game
