/*
 * Implements the shared scene helpers as static functions, with the lazily computed layer mask as
 * the one value kept between calls, held per world. Picking goes from screen point to camera ray
 * to physics cast, and a missing camera travels along that path as an empty optional. Cloning
 * functions differ in whether they rename and activate the copy, so the overload chosen matters.
 * The ballistic functions share one motion model, start + velocity * t + half gravity * t squared,
 * each solving it for a different unknown.
 */
#include "framework/tools/TTool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"
#include "engine/core/WorldLocal.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "framework/core/DelayedActions.h"
#include "framework/tools/STool.h"
#include "netcode/objects/NetworkBehaviour.h"

namespace game {
namespace {

using engine::Vector3;

struct LayerMaskCache {
    // Any negative value means not computed yet, and the mask is then worked out again.
    int32_t ignoreRaycastAndBound = -1;
};

engine::RaycastHit Cast(const std::optional<engine::Ray>& ray, bool ignoreTankLayer) {
    // Without a ray this default hit is returned untouched, so callers can tell a miss by its
    // collider.
    engine::RaycastHit hit;
    if (ray)
        engine::Physics::Raycast(*ray, hit, engine::Physics::kInfinity,
                                 ignoreTankLayer ? TTool::DefaultLayer() : TTool::DefaultLayer_WithTank());
    return hit;
}

// The point of the ray at height y (infinite or not a number for a level ray).
Vector3 AtHeight(const engine::Ray& ray, float y) {
    // From height 10 with direction y -0.5, reaching height 0 takes a factor of (0 - 10) / -0.5 =
    // 20. A ray heading away from y gives a negative factor and so a point behind its origin.
    return ray.origin + ray.direction * ((y - ray.origin.y) / ray.direction.y);
}

}  // namespace

// --- layers ------------------------------------------------------------------------

uint32_t TTool::DefaultLayer() { return engine::LayerMask::GetMask({"Default", "Water"}); }

uint32_t TTool::DefaultLayer_WithTank() { return engine::LayerMask::GetMask({"Default", "Water", "Tank", "TankBig"}); }

int32_t& TTool::ignoreRaycastAndBoundLayerMask() {
    return engine::WorldLocal<LayerMaskCache>::Current().ignoreRaycastAndBound;
}

int32_t TTool::IgnoreRaycastAndBoundLayerMask() {
    // Must stay a reference: the assignment below then fills the world's cache and not a local
    // copy.
    int32_t& mask = ignoreRaycastAndBoundLayerMask();
    if (mask < 0) mask = static_cast<int32_t>(engine::LayerMask::GetMask({"Ignore Raycast", "Bound", "ShellBound"}));
    return mask;
}

bool TTool::CheckIfInLayer(int layer, uint32_t layerMask) {
    // The range test comes first because shifting by a negative amount or by 32 and more is
    // undefined. Layer 4 tests bit value 16.
    return layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0;
}

// --- picking -------------------------------------------------------------------------

std::optional<engine::Ray> TTool::MainCameraRay(const engine::Vector2& p) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        DLoger::LError("没有主摄像机，无法从屏幕点取得射线");
        return std::nullopt;
    }
    return camera->ScreenPointToRay(Vector3(p.x, p.y, 0.0f));
}

engine::Ray TTool::GetMainCameraRay(const engine::Vector2& screenPoint) {
    // Falls back to a default ray, which a caller cannot tell from a real one; use MainCameraRay
    // where that matters.
    return MainCameraRay(screenPoint).value_or(engine::Ray());
}

engine::RaycastHit TTool::GetWorldHitByScreenPoint(const engine::Vector2& p, bool ignoreTankLayer) {
    return Cast(MainCameraRay(p), ignoreTankLayer);
}

engine::RaycastHit TTool::GetWorldHitByRay(const engine::Ray& ray, bool ignoreTankLayer) {
    return Cast(ray, ignoreTankLayer);
}

Vector3 TTool::GetWorldPointByScreenPoint(const engine::Vector2& p, const engine::Transform& trans,
                                          bool includeTankLayer) {
    const auto ray = MainCameraRay(p);
    // Without a camera the answer is the position of trans itself, so the caller still gets a
    // usable point.
    if (!ray) return trans.position();
    // The flag is inverted here, since Cast asks whether to ignore tanks and this function whether
    // to include them.
    const engine::RaycastHit hit = Cast(ray, !includeTankLayer);
    if (hit.collider) return hit.point;
    return AtHeight(*ray, trans.position().y);
}

bool TTool::IfHitUI(const engine::Vector2& screenPosition, bool onlyUI2D) {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return false;
    engine::PointerEventData pointer(events);
    pointer.position = screenPosition;
    std::vector<engine::RaycastResult> results;
    events->RaycastAll(pointer, results);
    // Without the filter any result counts, whatever its layer; with it at least one must be an
    // entity on the "UI" layer.
    if (!onlyUI2D) return !results.empty();
    const int ui = engine::LayerMask::NameToLayer("UI");
    return std::any_of(results.begin(), results.end(),
                       [ui](const engine::RaycastResult& r) { return r.entity() && r.entity()->layer() == ui; });
}

// --- instantiation ---------------------------------------------------------------------

engine::Entity* TTool::InstantiateAndSetRoot(const engine::EntityTemplate& original, engine::Transform* root) {
    engine::Entity* clone = engine::Instantiate(original);
    if (!clone) return nullptr;
    // Replaces the name the engine gave the clone. The template root's "name" field is preferred,
    // with the template's own name as the fallback.
    clone->SetName(original.root().value("name", original.name()));
    SetRoot(clone, root);
    return clone;
}

engine::Entity* TTool::InstantiateAndSetRoot(engine::Entity& original, engine::Transform* root) {
    engine::Entity* clone = CloneEntity(original, root);
    if (!clone) return nullptr;
    clone->SetName(original.name());
    SetRoot(clone, root);
    return clone;
}

engine::Object* TTool::InstantiateAndSetRoot(engine::Object& original, engine::Transform* root) {
    if (auto* t = dynamic_cast<engine::EntityTemplate*>(&original)) return engine::Instantiate(*t, root, false);
    if (auto* e = dynamic_cast<engine::Entity*>(&original)) return CloneEntity(*e, root);
    if (auto* c = dynamic_cast<engine::Component*>(&original)) {
        engine::Entity* clone = CloneEntity(c->entity(), root);
        if (!clone) return nullptr;
        // The same one among the clone's components of that type.
        const std::type_info& type = typeid(*c);
        // Compares exact types, so a derived component is not counted as one of its base type.
        auto same = [&type](const engine::Component& other) { return typeid(other) == type; };
        // Counts components of the same type ahead of the original, then skips as many in the
        // clone. For the second of two, nth is 1: the first copy lowers it to 0 and the second is
        // returned. This depends on the clone keeping the component order.
        size_t nth = 0;
        for (const auto& other : c->entity().components()) {
            if (other.get() == c) break;
            if (same(*other)) ++nth;
        }
        for (const auto& copy : clone->components())
            if (same(*copy) && nth-- == 0) return copy.get();
        return nullptr;
    }
    DLoger::LError("无法实例化的对象：" + original.name());
    return nullptr;
}

void TTool::SetRoot(engine::Entity* entity, engine::Transform* root) {
    if (!entity) return;
    // Parenting goes first so that activation takes place under the final parent.
    entity->transform().SetParent(root, false);
    entity->SetActive(true);
}

engine::Entity* TTool::InstantiateResourceAndSetRoot(std::string_view path, engine::Transform* root) {
    const auto* original = engine::Resources::Load<engine::EntityTemplate>(path);
    if (!original) {
        engine::Debug::LogWarning("Can't load from path:" + std::string(path));
        return nullptr;
    }
    return InstantiateAndSetRoot(*original, root);
}

engine::Entity* TTool::InstantiateTankModel(TankType tankType) {
    const std::string_view name = TankTypeName(tankType);
    // A tank type without a name is looked up by number, so value 7 without a name would give
    // "0Tanks/7".
    const std::string path =
        "0Tanks/" + (name.empty() ? std::to_string(static_cast<int32_t>(tankType)) : std::string(name));
    const auto* original = ResLoader::Load<engine::EntityTemplate>(path);
    if (!original) return nullptr;
    engine::Entity* model = engine::Instantiate(*original);
    if (!model) return nullptr;
    // The networked parts go first: the rest may depend on them.
    auto networked = model->GetComponentsInChildren<netcode::NetworkBehaviour>();
    for (auto it = networked.rbegin(); it != networked.rend(); ++it) engine::Object::DestroyImmediate(*it);
    // Collected afresh after the networked parts are gone, so the list holds no pointer to a
    // destroyed one. Both loops run backwards, removing later components before earlier ones.
    auto rest = model->GetComponentsInChildren<engine::Component>();
    for (auto it = rest.rbegin(); it != rest.rend(); ++it) {
        engine::Component* c = *it;
        if (dynamic_cast<engine::Transform*>(c) || dynamic_cast<engine::MeshFilter*>(c) ||
            dynamic_cast<engine::MeshRenderer*>(c))
            continue;
        engine::Object::DestroyImmediate(c);
    }
    return model;
}

std::string TTool::StrRemoveClone(std::string_view s) {
    constexpr std::string_view kClone = "(Clone)";
    // The ending decides whether anything is removed, but then every occurrence goes:
    // "Tank(Clone)(Clone)" becomes "Tank", while "Tank(Clone)A" stays as it is.
    if (!s.ends_with(kClone)) return std::string(s);
    std::string out(s);
    for (size_t at = out.find(kClone); at != std::string::npos; at = out.find(kClone, at)) out.erase(at, kClone.size());
    return out;
}

// --- ballistics and geometry -------------------------------------------------------------

Vector3 TTool::GetParabolaPosition(const Vector3& origin, const Vector3& velo, float gravity, float t) {
    // Gravity is added with its sign, so a falling path needs a negative value: upward speed 10
    // and gravity -10 give a height of 10 - 5 = 5 after one second.
    return origin + velo * t + 0.5f * Vector3::up * gravity * t * t;
}

Vector3 TTool::GetParabolaLineHitPoint(const Vector3& origin, const Vector3& velo, float gravity, uint32_t layMask) {
    constexpr float kStep = 0.2f;
    Vector3 previous = GetParabolaPosition(origin, velo, gravity, 0.0f);
    // Follows the curve as twelve straight chords of 0.2 s. Each starts where the last one ended,
    // so there is no gap between casts, but a hit lies on the chord and can be slightly off the
    // true curve.
    for (int i = 0; i < 12; ++i) {
        const Vector3 next = GetParabolaPosition(origin, velo, gravity, static_cast<float>(i + 1) * kStep);
        const Vector3 segment = next - previous;
        engine::RaycastHit hit;
        // The cast is limited to the chord's length, so anything further on is left to later
        // steps.
        if (engine::Physics::Raycast(previous, segment, hit, segment.magnitude(), layMask)) {
            engine::Debug::Log("抛物线检测：" + std::to_string(i));
            return hit.point;
        }
        previous = next;
    }
    return previous;
}

float TTool::GetParabolaPositionTime(const Vector3& sPos, const Vector3& tPos, const Vector3& velo) {
    const Vector3 d(tPos.x - sPos.x, 0.0f, tPos.z - sPos.z);
    const Vector3 v(velo.x, 0.0f, velo.z);
    // Only horizontal motion counts: 5 units away at horizontal speed 10 takes 0.5 s. velo needs a
    // horizontal part, as a purely vertical one divides by zero.
    return d.magnitude() / v.magnitude();
}

Vector3 TTool::GetParabolaStartVecPos(const Vector3& startPos, const Vector3& endPos, float duration) {
    const float g = engine::Physics::gravity().y;
    const Vector3 d(endPos.x - startPos.x, 0.0f, endPos.z - startPos.z);
    const Vector3 horizontal = d.normalized() * (d.magnitude() / duration);
    // Solves the height equation for the upward speed. With gravity -10, a duration of 2 and equal
    // heights it is 0 + 10 = 10, which rises for one second and falls for one. The duration must
    // not be zero.
    const float vy = (endPos.y - startPos.y) / duration - 0.5f * g * duration;
    return horizontal + Vector3::up * vy;
}

float TTool::GetSqrSpeedOfParabolaTrajectory(const Vector3& targetVec, const Vector3& dirVec, float gravity) {
    const float d = std::sqrt(targetVec.x * targetVec.x + targetVec.z * targetVec.z);
    const float y = targetVec.y;
    const float h = std::sqrt(dirVec.x * dirVec.x + dirVec.z * dirVec.z);
    const float v = std::fabs(dirVec.y);
    // Gives the squared factor by which dirVec must be scaled, which is the squared speed when
    // dirVec has length 1. For target (10, 0, 0), dirVec (1, 1, 0) and gravity -10 it is -1000 /
    // -20 = 50. dirVec needs a horizontal part, since h is a divisor.
    return d * d * gravity / (h * h * (2.0f * y - 2.0f * d * v / h));
}

Vector3 TTool::GetVelocityOfFixHeightParabola(const Vector3& targetVec, float h, float maxv, float g) {
    const float G = std::fabs(g);
    // Works with the size of gravity, so either sign may be passed.
    const float vy = std::sqrt(2.0f * G * h);
    // Time to fall from the peak to the target. A peak below the target would put a negative
    // number under the root, so the fall time is then zero. With G 10, h 5 and a level target,
    // rise and fall take 1 s each, and 20 units away needs horizontal speed 10.
    const float tf = h < targetVec.y ? 0.0f : std::sqrt(2.0f * (h - targetVec.y) / G);
    Vector3 horizontal = Vector3(targetVec.x, 0.0f, targetVec.z) / (vy / G + tf);
    // Capping changes only the horizontal part: the peak height stays, but the path then falls
    // short of the target.
    if (horizontal.magnitude() > maxv) horizontal = horizontal.normalized() * maxv;
    return Vector3(horizontal.x, vy, horizontal.z);
}

Vector3 TTool::Refract(const Vector3& inVec, const Vector3& normal, float rIndex) {
    const Vector3 i = inVec.normalized();
    const Vector3 n = normal.normalized();
    // The part of the incoming direction that lies along the surface, scaled to length 1.
    const Vector3 t = Vector3::Cross(Vector3::Cross(n, i), n).normalized();
    const float c = Vector3::Dot(i, -n);
    const float sinIn = std::sqrt(1.0f - c * c);
    // Snell's law with rIndex as the far side's index over the near side's: a sine of 0.75 and
    // rIndex 1.5 give 0.5. The normal is expected to point against inVec.
    const float sinOut = sinIn / rIndex;
    const float cosOut = std::sqrt(1.0f - sinOut * sinOut);
    return sinOut * t - cosOut * n;
}

float TTool::GetMinHeightOfTransform(const engine::Transform& t) {
    const auto colliders = t.entity().GetComponentsInChildren<engine::Collider>();
    // Without colliders the transform's own height stands in.
    if (colliders.empty()) return t.position().y;
    float minY = colliders.front()->bounds().min().y;
    for (const engine::Collider* c : colliders)
        if (!c->isTrigger()) minY = std::min(minY, c->bounds().min().y);
    return minY;
}

float TTool::GetVolumn(const engine::Transform& root) {
    const Vector3 s = root.lossyScale();
    // Scales a size by the root's world scale: scale 2 on each axis turns a unit box into 8.
    // Volumes are simply added, so overlapping colliders count more than once.
    auto volume = [&](const Vector3& size) { return (s.x * size.x) * (s.y * size.y) * (s.z * size.z); };
    float total = 0.0f;
    for (const auto* box : root.entity().GetComponentsInChildren<engine::BoxCollider>())
        if (!box->isTrigger()) total += volume(box->size());
    for (const auto* mesh : root.entity().GetComponentsInChildren<engine::MeshCollider>())
        if (!mesh->isTrigger()) total += volume(mesh->meshBounds().size());
    return total;
}

float TTool::SmoothLerp(float from, float to, float t) {
    // For t between 0 and 1 the change eases in and out: t = 0.25 gives 0.15625, so going from 0
    // to 10 yields 1.5625.
    return from + (to - from) * std::clamp(SmoothLerp01(t), 0.0f, 1.0f);
}

// --- random values ------------------------------------------------------------------------

engine::Vector2 TTool::GetRandomVector2() {
    // Drawing an angle over a full turn gives a vector of length 1 with no favoured direction.
    const float a = engine::Random::Range(0.0f, 6.2831855f);
    return {std::cos(a), std::sin(a)};
}

float TTool::GetRandomFloat(float baseV, float range) {
    // range is the full width, not the distance to each side: base 10 and range 4 give 8 to 12.
    return engine::Random::Range(baseV - range / 2.0f, baseV + range / 2.0f);
}

Vector3 TTool::GetRandomPos() {
    const float u = engine::Random::Range(-29.0f, 29.0f);
    const float w = engine::Random::Range(-15.0f, 15.0f);
    // Results lie at height 4, with x from 121 to 179 and z from 135 to 165.
    return {150.0f + u, 4.0f, 150.0f + w};
}

// --- other -----------------------------------------------------------------------------------

engine::Routine TTool::DelayRealTimeAction(float delayTime, std::function<void()> action) {
    return DelayedActions<TTool>::DelayRealTimeActionWrapper(delayTime, std::move(action));
}

void TTool::AppendTextFile(std::string_view fName, std::string_view content) { STool::AppendTextFile(fName, content); }

}  // namespace game
