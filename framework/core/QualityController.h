#pragma once
// The graphics quality level (0 low, 1 middle, 2 high). Effect names carry it
// as a suffix, so the effect pools hand out the variant of the level in force.
// The first controller of a game applies the device's stored level; every
// change sets the engine's level and target frame rate, is stored and is
// announced to the per-object setters.
#include <cstdint>

#include "engine/core/Event.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

enum class QualityType : int32_t { LowQuality = 0, MiddleQuality = 1, HighQuality = 2 };

class QualityController : public TEngineBehaviour {
public:
    // The current world's level: the stored default (2) until a controller
    // applies the device's setting.
    static int32_t& currentLevel();
    static int32_t CurrentLevel() { return currentLevel(); }
    static QualityController* instance();
    // Raised after every change, also when the level stays the same.
    static engine::Event<int>& onSetQuality();

    // Applies, stores and announces a level.
    static void SetBaseSystemQuality(int level);
    // The target frame rate of a level.
    static int TargetFrameRate(int level);

    void Awake() override;
};

}  // namespace game
