#pragma once
// An object walked by the managed update loop instead of taking the engine's
// frame hooks itself. The weight fixes its place: higher runs earlier (frame
// clock 1000, tank controllers 100, camp objects 10, turrets 5, the rest 0),
// which keeps the frame number, the input and the objects acting on them in
// step inside one physics step on every peer.
#include <cstdint>

namespace game {

class IBeManageredObject {
public:
    virtual ~IBeManageredObject() = default;

    virtual void MUpdate() = 0;
    virtual void MLateUpdate() = 0;
    virtual void MFixedUpdate() = 0;
    // Whether the loop calls the three operations now.
    virtual bool NeedBeExcute() const = 0;
    virtual int32_t ExcuteWeight() const = 0;
};

}  // namespace game
