/*
 * Reads and sets the clock of whichever world is current at the call, narrowing its doubles to
 * float for the plain getters.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {
namespace {
TimeState& T() { return World::Current().time(); }
}  // namespace

// Inside a physics step this is the fixed clock, so the same code reads step time there and frame
// time in updates.
float Time::time() { return static_cast<float>(T().inFixedTimeStep ? T().fixedTime : T().time); }
float Time::deltaTime() { return static_cast<float>(T().inFixedTimeStep ? T().fixedDeltaTime : T().deltaTime); }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(T().unscaledDeltaTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtimeSinceStartup); }
float Time::fixedDeltaTime() { return static_cast<float>(T().fixedDeltaTime); }
// The floor keeps the step above zero: 0 or -1 is stored as 0.0001.
void Time::SetFixedDeltaTime(float seconds) { T().fixedDeltaTime = std::max(0.0001f, seconds); }
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
float Time::timeScale() { return static_cast<float>(T().timeScale); }
// Negative scales become 0, which freezes game time; there is no upper limit.
void Time::SetTimeScale(float scale) { T().timeScale = std::max(0.0f, scale); }
float Time::maximumDeltaTime() { return static_cast<float>(T().maximumDeltaTime); }
void Time::SetMaximumDeltaTime(float seconds) { T().maximumDeltaTime = std::max(0.0001f, seconds); }
// Uses frame time even during a physics step, unlike time().
float Time::timeSinceLevelLoad() { return static_cast<float>(T().time - T().levelLoadTime); }
int Time::frameCount() { return static_cast<int>(T().frameCount); }
bool Time::inFixedTimeStep() { return T().inFixedTimeStep; }
double Time::timeAsDouble() { return T().inFixedTimeStep ? T().fixedTime : T().time; }
double Time::realtimeAsDouble() { return T().realtimeSinceStartup; }

}  // namespace engine
