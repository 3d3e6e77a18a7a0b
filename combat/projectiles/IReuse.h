#pragma once
// A part of a pooled projectile that must put itself back when the
// projectile is switched off after an explosion, so its next flight starts
// clean (the buoyancy of a shell that fell into water, for one).

namespace game {

class IReuse {
public:
    virtual ~IReuse() = default;
    virtual void SetReuse() = 0;
};

}  // namespace game
