#pragma once
// The engine's analytics and performance reporting as the host runs them:
// on at launch, switched off by a channel that must not collect. Nothing is
// collected on the desktop; the switches are kept so a run can show them.
// Per world, like everything of a running game.
#include "engine/core/World.h"

namespace host {

class Analytics : public engine::WorldService {
public:
    explicit Analytics(engine::World&) {}

    static Analytics& In(engine::World& world) { return world.Service<Analytics>(); }
    static Analytics& Current() { return engine::World::Current().Service<Analytics>(); }

    bool enabled = true;              // collection
    bool deviceStatsEnabled = true;   // device statistics
    bool initializeOnStartup = true;  // start at launch
    bool performanceReporting = true;

    void SwitchOff() { enabled = deviceStatsEnabled = initializeOnStartup = performanceReporting = false; }
};

}  // namespace host
