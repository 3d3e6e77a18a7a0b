/*
 * Gathers static helpers for spawning entities, tracing a throw, testing whether a screen point
 * hits the interface, and converting between screen and world positions. They keep no state of
 * their own and look up the cameras and the event system at each call. When one of these is absent
 * they return a fallback value instead of failing, so callers must be ready for null, false or an
 * unchanged point.
 */
#include "framework/tools/CoreKitTTool.h"

#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game::CoreKit {

using engine::Vector3;

// Returns null after a warning when nothing is found under the path; otherwise the template
// overload does the work.
engine::Entity* TTool::InstantiateResourceAndSetRoot(std::string_view path, engine::Transform* root) {
    const auto* original = engine::Resources::Load<engine::EntityTemplate>(path);
    if (!original) {
        engine::Debug::LogWarning("Can't load from path:" + std::string(path));
        return nullptr;
    }
    return InstantiateAndSetRoot(*original, root);
}

engine::Entity* TTool::InstantiateAndSetRoot(const engine::EntityTemplate& original, engine::Transform* root) {
    engine::Entity* clone = engine::Instantiate(original);
    SetRoot(clone, root);
    return clone;
}

engine::Entity* TTool::InstantiateAndSetRoot(engine::Entity& original, engine::Transform* root) {
    engine::Entity* clone = CloneEntity(original, root);
    SetRoot(clone, root);
    return clone;
}

// Approximates the curve by 100 straight segments, sampled every 0.2 from 0 to 20, and returns the
// first hit along it. Without a hit the result is a default RaycastHit, so callers have to tell
// the two apart.
engine::RaycastHit TTool::GetParabolaLineHitPoint(const Vector3& origin, const Vector3& velo, float gravity,
                                                  uint32_t layMask) {
    constexpr float kStep = 0.2f;
    Vector3 previous = GetParabolaPosition(origin, velo, gravity, 0.0f);
    for (int i = 0; i < 100; ++i) {
        const Vector3 next = GetParabolaPosition(origin, velo, gravity, static_cast<float>(i + 1) * kStep);
        const Vector3 segment = next - previous;
        engine::RaycastHit hit;
        // The segment's length limits the ray, so a hit further on is left to the later segment
        // that follows the curve there.
        if (engine::Physics::Raycast(previous, segment, hit, segment.magnitude(), layMask)) return hit;
        previous = next;
    }
    return {};
}

// Asks the event system as a whole, so a hit on any of the interface's raycast targets counts; the
// overload below asks a single canvas.
bool TTool::IsPointerOverUIObject(const engine::Vector2& screenPosition) {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return false;
    engine::PointerEventData pointer(events);
    pointer.position = screenPosition;
    std::vector<engine::RaycastResult> results;
    events->RaycastAll(pointer, results);
    return !results.empty();
}

bool TTool::IsPointerOverUIObject(const engine::Canvas& canvas, const engine::Vector2& screenPosition) {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return false;
    // A canvas without a raycaster cannot be hit and reads as not covered.
    auto* raycaster = canvas.GetComponent<engine::GraphicRaycaster>();
    if (!raycaster) return false;
    engine::PointerEventData pointer(events);
    pointer.position = screenPosition;
    std::vector<engine::RaycastResult> results;
    raycaster->Raycast(pointer, results);
    return !results.empty();
}

// The rate is on the same scale as Random::value, and a draw equal to the rate succeeds.
bool TTool::CheckRate(float rate) { return engine::Random::value() <= rate; }

// Goes from the world to the screen through the main camera, then back to a world position through
// the camera tagged "Camera2D". If either is absent the point comes back unchanged, still in game
// space.
Vector3 TTool::GameSpaceToUISpace(const Vector3& p) {
    engine::Camera* main = engine::Camera::main();
    engine::Entity* tagged = engine::Entity::FindWithTag("Camera2D");
    engine::Camera* ui = tagged ? tagged->GetComponent<engine::Camera>() : nullptr;
    if (!main || !ui) {
        DLoger::LError("缺少主摄像机或界面摄像机（Camera2D）");
        return p;
    }
    const Vector3 screen = main->WorldToScreenPoint(p);
    // Only x and y are carried over; the depth from the main camera is replaced by a fixed 10 for
    // the interface camera.
    return ui->ScreenToWorldPoint(Vector3(screen.x, screen.y, 10.0f));
}

Vector3 TTool::GetClickPosition() {
    engine::Camera* main = engine::Camera::main();
    if (!main) {
        DLoger::LError("没有主摄像机，无法取得点击位置");
        return {};
    }
    engine::Vector2 at;
    // Only the first touch is read. Without one, the default-constructed point is converted all
    // the same, so the result does not tell whether there was a touch.
    if (engine::Input::touchCount() > 0) at = engine::Input::GetTouch(0).position;
    return main->ScreenToWorldPoint(Vector3(at.x, at.y, 10.0f));
}

}  // namespace game::CoreKit
