#pragma once
// The on-screen stick of the battle canvas, on its own rectangle (the touch
// zone). A finger that starts on the zone owns the stick until it lifts; a
// later finger starting on the zone takes it over. While held away from the
// centre it broadcasts the knob's offset over RADIUS every frame (length at
// most 1, not normalised, no dead zone); lifting broadcasts a stop.
//
// Fixed mode measures from the base where it stands; floating mode places
// the base where the finger landed (held up and right of leftOrigin, each
// axis on its own) once the finger first moves. A touch that never moves
// shows and sends nothing. On a screen wider than the canvas's reference
// layout the zone grows by half the extra width.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/TEngineBehaviour.h"
#include "touch/Gesture.h"

namespace engine {
class Canvas;
class Entity;
class GraphicRaycaster;
class World;
}  // namespace engine

namespace game {

class JoyStick : public TEngineBehaviour {
public:
    static constexpr float RADIUS = 180.0f;  // canvas units
    static constexpr float RADIUS_SQR = 32400.0f;

    // The joystick that woke last in the current world, or none.
    static JoyStick* instance();
    // the world's joystick events
    static engine::Event<engine::Vector2>& onJoyStickMove_Vector2_NotNormalized();
    static engine::Event<engine::Vector2>& onJoyStickMove_Vector2_NotNormalized(engine::World& world);
    static engine::Event<>& onJoyStickStop();
    static engine::Event<>& onJoyStickStop(engine::World& world);

    // The player's "FixedJoyStickMode" setting, read at every touch start.
    static bool FixedOrigionMode();
    // The entity of the topmost interface element under the screen point on
    // this joystick's canvas, or none.
    engine::Entity* GetCanvasObjectByTouchPos(float x, float y);

    // template data
    engine::Handle<engine::RectTransform> joyArea;     // the base
    engine::Handle<engine::RectTransform> joyTouch;    // the knob
    engine::Handle<engine::RectTransform> leftOrigin;  // lowest, leftmost base spot

    // run-time state
    int fingerIndex = -1;
    engine::Vector3 originPos;  // rest position of base and knob
    engine::Vector2 areaPos;
    engine::Vector2 startPos;
    engine::Vector2 localPos;
    bool started = false;

    void On_TouchStart(const touch::Gesture& g);
    void On_TouchDown(const touch::Gesture& g);
    void On_TouchUp(const touch::Gesture& g);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Vector2 ToLocal(engine::Vector2 screen) const;
    engine::Handle<engine::Canvas> canvasHandle_;
    engine::Handle<engine::GraphicRaycaster> raycaster_;
    bool raycasterLookedUp_ = false;
    std::vector<engine::RaycastResult> results_;
    engine::Subscription touchStart_;
    engine::Subscription touchDown_;
    engine::Subscription touchUp_;
};

}  // namespace game
