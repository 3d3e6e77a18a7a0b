#pragma once
// Maps the joystick's direction before a tank turns and moves. Every tank
// body starts with the normal effect; the mirror inverts the stick.
#include "engine/math/Vector2.h"

namespace game {

class BaseControlEffect {
public:
    virtual ~BaseControlEffect() = default;
    virtual engine::Vector2 ApplyControlEffect(engine::Vector2 originDir) = 0;
};

class NormalControlEffect : public BaseControlEffect {
public:
    engine::Vector2 ApplyControlEffect(engine::Vector2 originDir) override { return originDir; }
};

class MirrorControlEffect : public BaseControlEffect {
public:
    engine::Vector2 ApplyControlEffect(engine::Vector2 originDir) override { return -originDir; }
};

}  // namespace game
