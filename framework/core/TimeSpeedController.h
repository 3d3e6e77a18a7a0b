#pragma once
// Turns slow-motion entries and the pause flag into the engine's time scale,
// every frame: the slowest live entry (never faster than 1) times the pause
// (0 or 1) times DefaultSpeed. Entries count down in real time. The pause
// and the default speed are the current world's.
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

struct TimeSpeedChange {
    float duration = 2.0f;         // seconds of real time left
    float slowDownPercent = 0.1f;  // time-scale factor while it lasts
    TimeSpeedChange() = default;
    TimeSpeedChange(float d, float per) : duration(d), slowDownPercent(per) {}
};

class TimeSpeedController : public engine::Behaviour {
public:
    std::vector<TimeSpeedChange> timeSpeedChangePool;

    static TimeSpeedController* instance();
    static float& DefaultSpeed();  // 1 unless set
    static bool& pause();          // false unless set

    static void Pause(bool pPause) { pause() = pPause; }
    // Nothing without a controller in the scene.
    static void AddTimeSpeedChangePool(TimeSpeedChange timeSpeed);

    void Awake() override;
    void Update() override;
};

}  // namespace game
