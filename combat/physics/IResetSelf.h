#pragma once
// A scene object that can put itself back as the level placed it. A revive
// checkpoint calls it on every implementer under its parent, so loose props
// knocked about in a round stand where they stood when the next one starts.

namespace game {

class IResetSelf {
public:
    virtual ~IResetSelf() = default;
    virtual void ResetSelf() = 0;
};

}  // namespace game
