#pragma once
// The frame-rate text, and the automatic quality choice it makes once per
// device: over the first 5 s of real time it averages the frame rate in
// blocks of 100 frames and lowers the level on a slow device.
#include <array>

#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class FPSText : public TEngineBehaviour {
public:
    static constexpr int LENGTH = 100;
    static constexpr float UPDATE_TEXT_TIME_INTERVAL = 0.5f;
    static constexpr float AUTO_SET_SECONDS = 5.0f;
    static constexpr std::string_view strAutoSetQuality = "AutoSetQuality";

    // The last frame rate of the current world.
    static int& fps();

    engine::Handle<engine::Text> fpsText;
    int minFPS = 100;
    int maxFPS = 0;
    int aveFPS = 60;
    int index = 0;
    std::array<int, LENGTH> fpss{};
    int recordTime = 0;
    int fCount = 0;
    float autoSetTime = 0;
    bool tryToAutoSet = false;
    float updateTextTime = 0;

    // The level an average frame rate asks for; -1 keeps the level in force.
    static int LevelForAverage(int average);

    void Start() override;
    void Update() override;

private:
    void Sample();
    void Choose();
};

}  // namespace game
