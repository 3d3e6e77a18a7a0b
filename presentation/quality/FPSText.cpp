/*
 * Measures the frame rate, shows it and makes the one-time quality choice. Update stores the rate
 * in the world-wide fps() and refreshes the text at intervals; while tryToAutoSet holds, it also
 * feeds Sample and, once the time is up, calls Choose, which ends the sampling.
 */
#include "presentation/quality/FPSText.h"

#include <numeric>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/core/QualityController.h"

namespace game {
namespace {
// The first frames after a scene load are slow for reasons of their own.
constexpr int kSkippedFrames = 4;
struct LastFps {
    int value = 0;
};
}  // namespace

int& FPSText::fps() { return engine::WorldLocal<LastFps, FPSText>::Current().value; }

// 44 gives 0, 54 gives 1, and from 55 up the level is left alone.
int FPSText::LevelForAverage(int average) {
    if (average < 45) return 0;
    if (average < 55) return 1;
    return -1;
}

void FPSText::Start() {
    if (!fpsText) fpsText = GetComponent<engine::Text>();
    // A saved flag means the choice was already made, so no samples are taken.
    tryToAutoSet = !LocalDBCtrl::GetBool(strAutoSetQuality);
}

void FPSText::Update() {
    ++fCount;
    if (fCount <= kSkippedFrames) return;
    const float dt = engine::Time::unscaledDeltaTime();
    fps() = dt > 0 ? static_cast<int>(1.0f / dt) : 0;
    updateTextTime += dt;
    if (updateTextTime >= UPDATE_TEXT_TIME_INTERVAL) {
        updateTextTime = 0;
        if (fpsText) fpsText->SetText(std::to_string(fps()));
    }
    if (!tryToAutoSet) return;
    autoSetTime += dt;
    Sample();
    if (autoSetTime > AUTO_SET_SECONDS) Choose();
}

void FPSText::Sample() {
    const int f = fps();
    if (f < minFPS) minFPS = f;
    else if (f > maxFPS) maxFPS = f;
    // A full block is folded in when the next sample arrives. The first replaces the initial 60,
    // which has weight 0; a block of 50 after a first of 60 gives (50 + 60 * 1) / 2 = 55.
    if (index >= LENGTH) {
        index = 0;
        const int blockMean = std::accumulate(fpss.begin(), fpss.end(), 0) / LENGTH;
        aveFPS = (blockMean + aveFPS * recordTime) / (recordTime + 1);
        ++recordTime;
    }
    fpss[static_cast<size_t>(index++)] = f;
}

void FPSText::Choose() {
    tryToAutoSet = false;
    const int level = LevelForAverage(aveFPS);
    if (level >= 0) QualityController::SetBaseSystemQuality(level);
    if (const auto& log = DLog())
        log->L("设置自动画质等级为：" + std::to_string(level >= 0 ? level : 2) + " 平均FPS:" + std::to_string(aveFPS) +
               " 最大FPS：" + std::to_string(maxFPS) + " 最小FPS：" + std::to_string(minFPS));
    // Saved even when the level was left alone, so later starts skip the sampling.
    LocalDBCtrl::SetBool(strAutoSetQuality, true);
}

void RegisterFPSTextTypes() {
    engine::ComponentRegistry::Register<FPSText>("FPSText").Field("fpsText", &FPSText::fpsText);
}

}  // namespace game
