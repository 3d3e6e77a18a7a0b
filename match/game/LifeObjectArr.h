#pragma once
// A fixed row of seats holding life objects: the team pools of a team
// match. A slot is empty when it holds nothing or a destroyed object.
#include <vector>

#include "engine/core/Object.h"

namespace game {

class BaseLifeObject;

class LifeObjectArr {
public:
    explicit LifeObjectArr(int count = 0) : slots_(count) {}

    BaseLifeObject* operator[](int i) const;
    void Set(int i, BaseLifeObject* obj);
    int Length() const { return static_cast<int>(slots_.size()); }
    // The slots that are not empty, not the length.
    int Count() const;
    // The first empty slot it now fills; -1 when every slot is taken.
    int Add(BaseLifeObject* obj);
    void Remove(const BaseLifeObject* obj);
    void RemoveAt(int i);
    bool Contains(const BaseLifeObject* obj) const { return IndexOf(obj) >= 0; }
    int IndexOf(const BaseLifeObject* obj) const;

private:
    std::vector<engine::Handle<BaseLifeObject>> slots_;
};

}  // namespace game
