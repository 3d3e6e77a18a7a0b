#pragma once
// Makes the head-up strips of a battle: each life object that joins the
// world's pool gets a clone of the strip template its HasSpecialHPUI names
// (a plain "HealthStrip3D", or a tank type's variant), placed at once. It
// also owns the full-screen red flash of the player's hits. No strips are
// made in skill-show scenes or with effects switched off.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/AssetRef.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseLifeObject;
class HealthStrip;
class TController;

class HealthStripManager : public TEngineBehaviour {
public:
    // The manager of the current world (the last one that woke).
    static HealthStripManager* instance();

    // The entity whose tween group is the full-screen flash.
    static constexpr const char* kRedFlickerName = "FullScreenRedFlickUI_A";

    // Plays the full-screen red flash when a manager exists and the player
    // turned the hit flash on (the "BeHitFXProperty" setting, off by default).
    static void RedFlicker();

    // The strip made for lo; none when no template bears its name.
    HealthStrip* OnAddToLifeObjectPool(BaseLifeObject& lo);

    void Awake() override;
    void OnDestroy() override;

    // template data: the strip templates, chosen by their root entity's name
    std::vector<engine::AssetRef<engine::EntityTemplate>> healthStrips;
    engine::Handle<TController> redFlicker;  // found on first use

private:
    void Flick();

    engine::Subscription poolSub_;
};

}  // namespace game
