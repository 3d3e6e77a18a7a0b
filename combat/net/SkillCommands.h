#pragma once
// The skill command records of the tank roster. Skills pack them into the
// bytes of their skill calls (Xtension::GetMsgBytes); the T60 record is the
// argument of its quadrant-gun effect call.
//
// Three of them are nested in their tank's class by name
// (T100Tank::BattleShipTransCmd, SpaceTank::ExchangeCommand,
// GatherTank::LuanchBVRMissileCmd). They live here, beside their codecs, so
// the wire does not wait on the roster; each tank class brings its record
// into its own scope with a using-declaration.
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace game {

// T100 into or out of the battleship form: 25 bytes.
struct BattleShipTransCmd {
    bool isTrans = false;
    engine::Vector3 targetPos;
    engine::Vector3 tankPosition;
};

// T80 transform: 1 byte.
struct T80TransCMD {
    bool isTrans = false;
};

// Space tank position exchange with another tank: 60 bytes.
struct ExchangeCommand {
    uint32_t targetNetId = 0;  // network id of the other tank
    engine::Vector3 targetPos;
    engine::Quaternion targetRot;
    engine::Vector3 selfPos;
    engine::Quaternion selfRot;
};

// Gather tank beyond-visual-range missile: 24 bytes.
struct LuanchBVRMissileCmd {
    engine::Vector3 targetPos;
    engine::Vector3 tankPosition;
};

// One of the T60's four quadrant guns: 20 bytes.
struct T60TurretCommand {
    int32_t frame = 0;
    int32_t turretID = 0;  // 0 front-right, 1 front-left, 2 back-left, 3 back-right
    engine::Vector3 relativePos;
};

}  // namespace game
