#pragma once
// Turns its entity through Euler angles (degrees), unclamped so an
// overshooting curve overshoots. Camera and drone code fix the ends first so
// the turn takes the short way.
#include "engine/math/Vector3.h"
#include "framework/ui/TBase.h"

namespace game {

class TRotation : public TBase {
public:
    engine::Vector3 from;  // Euler degrees
    engine::Vector3 to;
    bool localSpace = true;

    void SetTrans(float p) override;

    // Moves each angle of `to` by whole turns to within 180 degrees of `from`.
    void FixFromTo();
    // Folds all six angles into -180..180.
    void OptimizeFromTo();
    static float OptimizeValue(float& v);
    static engine::Vector3 OutRangeLerp(const engine::Vector3& from, const engine::Vector3& to, float i) {
        return (to - from) * i + from;
    }
};

}  // namespace game
