#pragma once
// A wall-clock stopwatch for ad-hoc measurements.
#include <chrono>

namespace game {

class StopWatcher {
public:
    void Start() { startDateTime = std::chrono::system_clock::now(); }
    // Restarts the watch and returns only the milliseconds part of the time
    // since the start (0 to 999; whole seconds are dropped).
    int Stop() {
        const auto now = std::chrono::system_clock::now();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - startDateTime).count();
        startDateTime = now;
        return static_cast<int>(ms % 1000);
    }

    std::chrono::system_clock::time_point startDateTime = std::chrono::system_clock::now();
};

}  // namespace game
