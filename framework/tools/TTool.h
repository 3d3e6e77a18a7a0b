#pragma once
// The scene and ballistic tools that the battle, the lobby and the editor
// share: picking the world under a screen point against the game's layers,
// user-interface hit tests, cloning templates under a parent, display-only
// tank models, the parabola formulas of lobbed shells, skills and flying
// turrets, small random helpers and resizing a list of widgets. Vectors are
// y up; gravity arguments are signed (the engine's gravity y). Main thread
// only. The tools that need battle types (life objects, turrets, shell
// models) are CombatTTool's, in the battle layer.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vocab/TankType.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/DLoger.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/tools/EntityClone.h"
#include "framework/tools/ResLoader.h"

namespace game {

class TTool : public TEngineBehaviour {
public:
    TTool() = delete;

    // layers
    static uint32_t DefaultLayer();           // "Default", "Water"
    static uint32_t DefaultLayer_WithTank();  // and "Tank", "TankBig"
    // "Ignore Raycast", "Bound" and "ShellBound"; computed on first use in
    // each world.
    static int32_t IgnoreRaycastAndBoundLayerMask();
    static bool CheckIfInLayer(int layer, uint32_t layerMask);

    // picking (screen points in pixels); without a main camera the ray is
    // logged as an error and nothing is hit
    static engine::Ray GetMainCameraRay(const engine::Vector2& screenPoint);
    // None without a main camera.
    static std::optional<engine::Ray> MainCameraRay(const engine::Vector2& screenPoint);
    static engine::RaycastHit GetWorldHitByScreenPoint(const engine::Vector2& p, bool ignoreTankLayer);
    static engine::RaycastHit GetWorldHitByRay(const engine::Ray& ray, bool ignoreTankLayer);
    // The hit point, or the ray's point at the height of trans on a miss.
    static engine::Vector3 GetWorldPointByScreenPoint(const engine::Vector2& p, const engine::Transform& trans,
                                                      bool includeTankLayer);
    // False without a user-interface event system.
    static bool IfHitUI(const engine::Vector2& screenPosition, bool onlyUI2D);

    // instantiation
    // Named exactly like the original, parented with SetRoot.
    static engine::Entity* InstantiateAndSetRoot(const engine::EntityTemplate& original, engine::Transform* root);
    static engine::Entity* InstantiateAndSetRoot(engine::Entity& original, engine::Transform* root);
    // A template, an entity or a component's entity, cloned under root with
    // its local pose and the engine's clone name, and not activated by this
    // call; for a component the clone's component of the same type is
    // returned. Any other kind of object is refused with an error (null).
    static engine::Object* InstantiateAndSetRoot(engine::Object& original, engine::Transform* root);
    // The component's entity cloned under root (local pose kept) and named
    // like the original; the clone's T.
    template <typename T>
    requires std::is_base_of_v<engine::Component, T>
    static T* InstantiateAndSetRoot(T& origin, engine::Transform* root);
    // Parents under root keeping the local pose, and activates; null is ignored.
    static void SetRoot(engine::Entity* entity, engine::Transform* root);
    // A clone of the template at the path (the entity, or its component T).
    template <typename T>
    static T* InstantiateResource(std::string_view path);
    // Logs "Can't load from path:" + path and gives null when the template is missing.
    static engine::Entity* InstantiateResourceAndSetRoot(std::string_view path, engine::Transform* root);
    template <typename T>
    static T* InstantiateResourceAndSetRoot(std::string_view path, engine::Transform* root);
    template <typename T>
    static T* ForceGetComponent(engine::Entity& entity) {
        return entity.GetOrAddComponent<T>();
    }
    // On root's entity and its active descendants.
    template <typename T>
    static void ActivateComponents(engine::Entity& root, bool activate);
    // The tank template with nothing but its static meshes.
    static engine::Entity* InstantiateTankModel(TankType tankType);
    // Resizes a list of widgets whose item 0 is the pattern: clones of it are
    // appended, surplus items destroyed (the last one left is hidden instead),
    // and every item is named the pattern's prefix + its index.
    template <typename T>
    static void RegularList(std::vector<engine::Handle<T>>& list, int count);
    // s without "(Clone)" when it ends with it.
    static std::string StrRemoveClone(std::string_view s);

    // ballistics and geometry
    static engine::Vector3 GetParabolaPosition(const engine::Vector3& origin, const engine::Vector3& velo,
                                               float gravity, float t);
    // The first point where the path meets layMask within 2.4 s of flight,
    // else the point at 2.4 s.
    static engine::Vector3 GetParabolaLineHitPoint(const engine::Vector3& origin, const engine::Vector3& velo,
                                                   float gravity, uint32_t layMask);
    static float GetParabolaPositionTime(const engine::Vector3& sPos, const engine::Vector3& tPos,
                                         const engine::Vector3& velo);
    // Under the engine's gravity.
    static engine::Vector3 GetParabolaStartVecPos(const engine::Vector3& startPos, const engine::Vector3& endPos,
                                                  float duration);
    // 0 or less when no speed along dirVec reaches the target.
    static float GetSqrSpeedOfParabolaTrajectory(const engine::Vector3& targetVec, const engine::Vector3& dirVec,
                                                 float gravity);
    static engine::Vector3 GetVelocityOfFixHeightParabola(const engine::Vector3& targetVec, float h, float maxv,
                                                          float g);
    // Not a number past the critical angle.
    static engine::Vector3 Refract(const engine::Vector3& inVec, const engine::Vector3& normal, float rIndex);
    static float GetMinHeightOfTransform(const engine::Transform& t);
    static float GetVolumn(const engine::Transform& root);
    static float SmoothLerp01(float t) { return (3.0f - 2.0f * t) * t * t; }
    static float SmoothLerp(float from, float to, float t);

    // random values, from the engine's generator
    static engine::Vector2 GetRandomVector2();
    static float GetRandomFloat(float baseV, float range);
    static engine::Vector3 GetRandomPos();

    // other
    // For the caller to start on a behaviour of its own.
    static engine::Routine DelayRealTimeAction(float delayTime, std::function<void()> action);
    // In the data folder (the resource root is not written to).
    static void AppendTextFile(std::string_view fName, std::string_view content);

    // The current world's cached mask; -1 until computed.
    static int32_t& ignoreRaycastAndBoundLayerMask();
};

// --- templates -------------------------------------------------------------------

template <typename T>
requires std::is_base_of_v<engine::Component, T> T* TTool::InstantiateAndSetRoot(T& origin, engine::Transform* root) {
    engine::Entity* clone = CloneEntity(origin.entity(), root);
    if (!clone) return nullptr;
    clone->SetName(origin.entity().name());
    return clone->GetComponent<T>();
}

template <typename T>
T* TTool::InstantiateResource(std::string_view path) {
    const auto* original = ResLoader::Load<engine::EntityTemplate>(path);
    if (!original) return nullptr;
    engine::Entity* clone = engine::Instantiate(*original);
    if constexpr (std::is_same_v<T, engine::Entity>) {
        return clone;
    } else {
        return clone ? clone->GetComponent<T>() : nullptr;
    }
}

template <typename T>
T* TTool::InstantiateResourceAndSetRoot(std::string_view path, engine::Transform* root) {
    const auto* original = ResLoader::Load<engine::EntityTemplate>(path);
    if (!original) return nullptr;
    engine::Entity* clone = engine::Instantiate(*original, root, false);
    if (!clone) return nullptr;
    clone->SetName(original->root().value("name", original->name()));
    if constexpr (std::is_same_v<T, engine::Entity>) {
        return clone;
    } else {
        return clone->GetComponent<T>();
    }
}

template <typename T>
void TTool::ActivateComponents(engine::Entity& root, bool activate) {
    for (T* c : root.GetComponentsInChildren<T>()) c->SetEnabled(activate);
}

namespace detail {
// The framework kit's copy logs directly and detaches a removed item first.
enum class ListFlavour { Game, CoreKit };

template <typename T>
void RegularList(std::vector<engine::Handle<T>>& list, int count, ListFlavour flavour) {
    if (list.empty()) {
        if (flavour == ListFlavour::CoreKit) {
            DLoger::L("链表至少1个数值", LogLevel::Test);
        } else if (const auto& log = DLogAccessors::DLog()) {
            log->L("链表至少1个数值");
        }
        return;
    }
    T* pattern = list.front().get();
    if (!pattern) {
        DLoger::LError("链表的第一项已不存在");
        return;
    }
    const std::string& patternName = pattern->entity().name();
    const size_t cut = patternName.rfind('_');
    const std::string prefix = cut == std::string::npos ? patternName + "_" : patternName.substr(0, cut + 1);
    if (count < 0) count = 0;
    while (list.size() < static_cast<size_t>(count)) {
        engine::Entity* clone = CloneEntity(pattern->entity(), pattern->transform().parent());
        list.emplace_back(clone ? clone->GetComponent<T>() : nullptr);
    }
    while (list.size() > static_cast<size_t>(count)) {
        if (list.size() == 1) {
            pattern->entity().SetActive(false);
            return;
        }
        if (T* last = list.back().get()) {
            if (flavour == ListFlavour::CoreKit) last->transform().SetParent(nullptr);
            engine::Object::Destroy(&last->entity());
        }
        list.pop_back();
    }
    for (size_t i = 0; i < list.size(); ++i) {
        T* item = list[i].get();
        if (!item) continue;
        item->entity().SetActive(true);
        item->entity().SetName(prefix + std::to_string(i));
    }
}
}  // namespace detail

template <typename T>
void TTool::RegularList(std::vector<engine::Handle<T>>& list, int count) {
    detail::RegularList(list, count, detail::ListFlavour::Game);
}

}  // namespace game
