#pragma once
// Pulses graphics between their first colour and a target colour in real
// time: at the target at 0, duration/2 and duration, at the origin at the
// quarter points.
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class SpriteFlicker : public TEngineBehaviour {
public:
    bool startAtBegin = false;
    bool dontIncludeChildren = false;
    std::vector<engine::Handle<engine::Graphic>> sps;
    engine::Color targetColor = engine::Color::white;
    float duration = 1.0f;  // seconds
    bool startFlicker = false;
    bool inited = false;
    engine::Color originColor = engine::Color::white;
    float timeIndex = 0.0f;

    void SetTargetColor(const engine::Color& c) { targetColor = c; }
    void Init();
    void StartFlicker();
    void StopFlicker();

    void Awake() override;
    void Update() override;

private:
    void Paint(const engine::Color& c);
};

}  // namespace game
