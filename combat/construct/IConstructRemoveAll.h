#pragma once
// A component of the map root's own entity that resets itself when the root
// is emptied (a new map is loaded): the destructible bricks return to their
// template state this way.
namespace game {

class IConstructRemoveAll {
public:
    virtual ~IConstructRemoveAll() = default;
    virtual void OnRemoveAll() = 0;
};

}  // namespace game
