#pragma once
// Grows the 3D models shown inside an interface element out of the element:
// each outermost model moves from the element's position to its own place
// and scales up from nothing. Nested model parts follow their outer part.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "framework/ui/TBase.h"

namespace game {

class TUIRealObjectsScale : public TBase {
public:
    float from = 0.0f;  // neither end is read: the models' own poses are
    float to = 1.0f;
    bool objInited = false;
    std::vector<engine::Handle<engine::Transform>> transList;
    std::unordered_map<uint64_t, engine::Vector3> objPosDic;  // by transform (TAlpha::ObjectKey)
    std::unordered_map<uint64_t, engine::Vector3> objScaleDic;

    void Play(bool forward) override;
    void SetTrans(float p) override;

private:
    void ObjsInit();
};

}  // namespace game
