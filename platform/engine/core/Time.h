#pragma once
// Game and real time of the current world. Game time is scaled by timeScale;
// during a physics step deltaTime is the fixed step.
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;  // scaled, at the start of the frame
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    double deltaTime = 0;  // scaled, this frame
    double unscaledDeltaTime = 0;
    double fixedDeltaTime = 0.02;
    double fixedTime = 0;  // scaled time of the last physics step
    double fixedUnscaledTime = 0;
    double timeScale = 1;
    double maximumDeltaTime = 1.0 / 3.0;
    double levelLoadTime = 0;  // scaled time at the last scene load
    int64_t frameCount = 0;
    bool inFixedTimeStep = false;
};

class Time {
public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static float timeSinceLevelLoad();
    static int frameCount();
    static bool inFixedTimeStep();
    // exact values for code that accumulates
    static double timeAsDouble();
    static double realtimeAsDouble();
};

}  // namespace engine
