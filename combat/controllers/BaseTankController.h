#pragma once
// The base of every source of control for a tank (the touch joystick, the
// AI, a puppet take-over, the scripted demo): the tank it sits on, found on
// first use, seen as a one- or two-skill tank where it is one, and the one
// global gate that switches all tank input off outside the playing state of
// a match. Managed at weight 100: input runs after the frame clock and
// before the camp objects and turrets in every pass.
#include <cstdint>

#include "engine/core/Object.h"
#include "framework/core/BeManageredBehaviour.h"

namespace engine {
class World;
}

namespace game {

class NetTankBody;
class SingleSkillTankBody;
class SkillTankBody;

class BaseTankController : public BeManageredBehaviour {
public:
    // Opened exactly while the match is in play (the game controller sets
    // it); open until then. One gate per world (one world is one running
    // game): the current world's, or the given one's.
    static bool& tankControllerTrigger();
    static bool& tankControllerTrigger(engine::World& world);

    // Enabled and the gate of its world open; subclasses test it before acting.
    bool Activated() const;
    // The NetTankBody on this entity, looked up again while missing; sets
    // the skill handles with it. None without a tank.
    NetTankBody* TankBody();

    int32_t ExcuteWeight() const override { return 100; }
    void Start() override {}

    // what TankBody found
    bool isSingleSkillTankbody = false;  // at least one skill
    engine::Handle<SingleSkillTankBody> singleSkillTankBody;
    bool isSkillTankBody = false;  // two skills
    engine::Handle<SkillTankBody> skillTankBody;
    engine::Handle<NetTankBody> baseTankBody;
};

}  // namespace game
