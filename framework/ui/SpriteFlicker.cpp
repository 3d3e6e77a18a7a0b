/*
 * Blends a set of graphics between two colours while a flag is on. Waking collects the graphics
 * and the origin colour once, and each update then paints from a running time. Stopping paints the
 * origin colour back and rewinds that time.
 */
#include "framework/ui/SpriteFlicker.h"

#include <cmath>
#include <numbers>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void SpriteFlicker::Init() {
    if (inited) return;
    inited = true;
    // A list filled in beforehand is kept as it is; the search runs only for an empty one.
    if (sps.empty()) {
        if (dontIncludeChildren) {
            for (engine::Graphic* g : entity().GetComponents<engine::Graphic>()) sps.emplace_back(g);
        } else {
            for (engine::Graphic* g : entity().GetComponentsInChildren<engine::Graphic>(false)) sps.emplace_back(g);
        }
    }
    // The first graphic's colour stands for the whole list, so stopping gives every graphic that
    // one colour.
    if (!sps.empty() && sps.front()) originColor = sps.front()->color();
}

void SpriteFlicker::Awake() {
    Init();
    if (startAtBegin) StartFlicker();
}

void SpriteFlicker::StartFlicker() { startFlicker = true; }

void SpriteFlicker::StopFlicker() {
    startFlicker = false;
    Paint(originColor);
    timeIndex = 0;
}

void SpriteFlicker::Paint(const engine::Color& c) {
    for (const auto& g : sps)
        if (g) g->SetColor(c);
}

void SpriteFlicker::Update() {
    if (!startFlicker || duration <= 0) return;
    // With duration 1 and time 0.125 the sine is about 0.71, so k is about 0.29.
    const float k = 1.0f - std::fabs(std::sin(2.0f * std::numbers::pi_v<float> * timeIndex / duration));
    Paint(engine::Color::LerpUnclamped(originColor, targetColor, k));
    timeIndex += engine::Time::unscaledDeltaTime();
    if (timeIndex > duration) timeIndex = 0;
}

void RegisterSpriteFlickerTypes() {
    engine::ComponentRegistry::Register<SpriteFlicker>("SpriteFlicker")
        .Field("startAtBegin", &SpriteFlicker::startAtBegin)
        .Field("dontIncludeChildren", &SpriteFlicker::dontIncludeChildren)
        .Field("sps", &SpriteFlicker::sps)
        .Field("targetColor", &SpriteFlicker::targetColor)
        .Field("duration", &SpriteFlicker::duration);
}

}  // namespace game
