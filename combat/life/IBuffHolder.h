#pragma once
// What a buff property needs of the object it belongs to: fresh ids for its
// buffs and a place to announce them, so the health strip can show them.
#include <cstdint>

#include "combat/net/BuffInfo.h"

namespace game {

class IBuffHolder {
public:
    virtual ~IBuffHolder() = default;

    virtual int32_t RequestBuffID() = 0;
    virtual void SendAddBuff(const BuffInfo& info) = 0;
    virtual void SendRemoveBuff(int32_t buffID) = 0;
};

}  // namespace game
