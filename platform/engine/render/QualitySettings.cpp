/*
 * Keeps a working copy of one preset row and hands out its values. SetQualityLevel replaces the
 * whole copy from the table and then notifies listeners. The single setters change only the copy:
 * the level number stays and no event is raised, so such a change lasts until the next accepted
 * SetQualityLevel.
 */
#include "engine/render/QualitySettings.h"

#include "engine/core/Debug.h"

namespace engine {
namespace {

// kLevels fills this by position, so reordering fields means reordering every row.
struct Level {
    int vSyncCount;
    int antiAliasing;
    ShadowQuality shadows;
    float shadowDistance;
    int pixelLightCount;
    float lodBias;
    int masterTextureLimit;
};

// The row index is the level number and must match the order of names().
constexpr Level kLevels[] = {
    {0, 0, ShadowQuality::Disable, 0.0f, 0, 0.5f, 1},    // Low: half-size textures, no shadows
    {0, 0, ShadowQuality::HardOnly, 40.0f, 1, 1.0f, 0},  // Medium
    {0, 2, ShadowQuality::All, 70.0f, 2, 1.5f, 0},       // High
};
// Follows the table when a row is added; names() has to be extended by hand. The last row is also
// the start level.
constexpr int kLevelCount = static_cast<int>(sizeof(kLevels) / sizeof(kLevels[0]));

struct State {
    int level = kLevelCount - 1;
    Level current = kLevels[kLevelCount - 1];
    Event<int> changed;
};
State& S() {
    static State s;
    return s;
}

}  // namespace

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n{"Low", "Medium", "High"};
    return n;
}

int QualitySettings::GetQualityLevel() { return S().level; }

// Choosing the current level again is not skipped: it reloads the row, dropping individual
// changes, and raises the event.
void QualitySettings::SetQualityLevel(int level, bool) {
    if (level < 0 || level >= kLevelCount) {
        Debug::LogError("QualitySettings: no quality level " + std::to_string(level) + " (0.." +
                        std::to_string(kLevelCount - 1) + ")");
        return;
    }
    State& s = S();
    s.level = level;
    s.current = kLevels[level];
    // Invoked last, so listeners that call the getters already see the new level's values.
    s.changed.Invoke(level);
}

// At the highest level this does nothing, with neither log nor event.
void QualitySettings::IncreaseLevel(bool apply) {
    if (S().level + 1 < kLevelCount) SetQualityLevel(S().level + 1, apply);
}
void QualitySettings::DecreaseLevel(bool apply) {
    if (S().level > 0) SetQualityLevel(S().level - 1, apply);
}

int QualitySettings::vSyncCount() { return S().current.vSyncCount; }
// Clamped to 0..4, so -1 is stored as 0 and 7 as 4; the other setters store their argument as
// given.
void QualitySettings::SetVSyncCount(int count) { S().current.vSyncCount = count < 0 ? 0 : (count > 4 ? 4 : count); }
int QualitySettings::antiAliasing() { return S().current.antiAliasing; }
void QualitySettings::SetAntiAliasing(int samples) { S().current.antiAliasing = samples; }
ShadowQuality QualitySettings::shadows() { return S().current.shadows; }
void QualitySettings::SetShadows(ShadowQuality q) { S().current.shadows = q; }
float QualitySettings::shadowDistance() { return S().current.shadowDistance; }
void QualitySettings::SetShadowDistance(float d) { S().current.shadowDistance = d; }
int QualitySettings::pixelLightCount() { return S().current.pixelLightCount; }
void QualitySettings::SetPixelLightCount(int n) { S().current.pixelLightCount = n; }
float QualitySettings::lodBias() { return S().current.lodBias; }
void QualitySettings::SetLodBias(float bias) { S().current.lodBias = bias; }
int QualitySettings::masterTextureLimit() { return S().current.masterTextureLimit; }
void QualitySettings::SetMasterTextureLimit(int limit) { S().current.masterTextureLimit = limit; }

Event<int>& QualitySettings::levelChanged() { return S().changed; }

}  // namespace engine
