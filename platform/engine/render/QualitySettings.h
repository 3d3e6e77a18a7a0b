#pragma once
// The graphics quality levels of the build: three, "Low" 0, "Medium" 1 and
// "High" 2 (the start level), each with the render settings it implies.
// Process-wide, like the device's settings. The target frame rate lives with
// the Application.
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

enum class ShadowQuality { Disable, HardOnly, All };

class QualitySettings {
public:
    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    // A level outside the list is refused with an error log.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static void IncreaseLevel(bool applyExpensiveChanges = false);
    static void DecreaseLevel(bool applyExpensiveChanges = false);

    // what the current level sets; each may also be changed on its own
    static int vSyncCount();
    static void SetVSyncCount(int count);
    static int antiAliasing();
    static void SetAntiAliasing(int samples);
    static ShadowQuality shadows();
    static void SetShadows(ShadowQuality q);
    static float shadowDistance();
    static void SetShadowDistance(float d);
    static int pixelLightCount();
    static void SetPixelLightCount(int n);
    static float lodBias();
    static void SetLodBias(float bias);
    static int masterTextureLimit();
    static void SetMasterTextureLimit(int limit);

    static Event<int>& levelChanged();
};

}  // namespace engine
