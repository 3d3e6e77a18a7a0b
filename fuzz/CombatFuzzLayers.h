#pragma once
// The layers a combat fuzz target stands on, registered once per process
// with the console and the system log silent, so a run prints only what the
// fuzzer itself reports.
#include "combat/CombatTypes.h"
#include "data/DataTypes.h"
#include "engine/EngineTypes.h"
#include "engine/core/Debug.h"
#include "framework/FrameworkTypes.h"
#include "framework/core/DLoger.h"
#include "netcode/NetcodeTypes.h"
#include "touch/TouchTypes.h"

namespace game::fuzz {

inline void RegisterCombatLayersQuietly() {
    static const bool registered = [] {
        engine::Debug::SetConsoleEnabled(false);
        DLoger::SetCurrentLevel(LogLevel::None);
        engine::RegisterEngineTypes();
        netcode::RegisterNetcodeTypes();
        touch::RegisterTouchTypes();
        RegisterFrameworkTypes();
        RegisterDataTypes();
        RegisterCombatTypes();
        return true;
    }();
    (void)registered;
}

}  // namespace game::fuzz
