/*
 * Keeps seats by index: taking an object out empties its slot and shifts nothing, so the other
 * seat numbers stay valid. Indexes must lie from 0 to Length() - 1, which is asserted.
 */
#include "match/game/LifeObjectArr.h"

#include <cassert>

#include "combat/life/BaseLifeObject.h"

namespace game {

BaseLifeObject* LifeObjectArr::operator[](int i) const {
    assert(i >= 0 && i < Length());
    return slots_[i].get();
}

void LifeObjectArr::Set(int i, BaseLifeObject* obj) {
    assert(i >= 0 && i < Length());
    slots_[i] = obj;
}

int LifeObjectArr::Count() const {
    int count = 0;
    for (const auto& slot : slots_)
        if (slot) ++count;
    return count;
}

int LifeObjectArr::Add(BaseLifeObject* obj) {
    for (int i = 0; i < Length(); ++i)
        if (!slots_[i]) {
            slots_[i] = obj;
            return i;
        }
    return -1;
}

// Goes on after a match, so an object seated twice leaves both seats.
void LifeObjectArr::Remove(const BaseLifeObject* obj) {
    for (auto& slot : slots_)
        if (slot && slot.get() == obj) slot = nullptr;
}

void LifeObjectArr::RemoveAt(int i) {
    assert(i >= 0 && i < Length());
    slots_[i] = nullptr;
}

// A null obj gives -1 even when there are empty seats.
int LifeObjectArr::IndexOf(const BaseLifeObject* obj) const {
    for (int i = 0; i < Length(); ++i)
        if (slots_[i] && slots_[i].get() == obj) return i;
    return -1;
}

}  // namespace game
