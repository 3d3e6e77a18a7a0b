#pragma once
// A kung-fu punch on the tank model: a mesh shown while its animation plays,
// with a punch sound picked at random, or, with controlColor, tinted by the
// move's colour instead (and then without the suspension kick and the
// random sound).
#include <vector>

#include "combat/fx/BaseFX.h"
#include "engine/audio/AudioClip.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace game {

enum class PunchColor { White = 0, Red = 1, Yellow = 2, Blue = 3, Green = 4 };

class PunchFX : public BaseFX {
public:
    // template data
    std::vector<engine::Handle<engine::AudioClip>> audioClips;
    engine::Handle<engine::MeshRenderer> mesh;
    bool controlColor = false;

    void StartPunchFX(PunchColor pColor = PunchColor::White);
    void StartFX() override;
    void Update() override;

    // The emission colour of a punch colour; unknown values get a dull olive.
    static engine::Color ColorOf(PunchColor pColor);
};

}  // namespace game
