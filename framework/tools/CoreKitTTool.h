#pragma once
// The framework kit's own copy of the scene tools: the picking,
// instantiation, ballistic and random operations of the game's TTool with the
// same formulas, a few that differ, and some that exist only here. Game code
// calls the game's TTool; of this copy only RegularList has callers (the
// circular scroll list).
#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/tools/TTool.h"

namespace game::CoreKit {

class TTool {
public:
    TTool() = delete;
    using Game = game::TTool;

    // as in the game's tools
    static engine::Ray GetMainCameraRay(const engine::Vector2& p) { return Game::GetMainCameraRay(p); }
    static int32_t IgnoreRaycastAndBoundLayerMask() { return Game::IgnoreRaycastAndBoundLayerMask(); }
    static float SmoothLerp(float from, float to, float t) { return Game::SmoothLerp(from, to, t); }
    static float SmoothLerp01(float t) { return Game::SmoothLerp01(t); }
    static void SetRoot(engine::Entity* entity, engine::Transform* root) { Game::SetRoot(entity, root); }
    static engine::Object* InstantiateAndSetRoot(engine::Object& original, engine::Transform* root) {
        return Game::InstantiateAndSetRoot(original, root);
    }
    template <typename T>
    static T* InstantiateResource(std::string_view path) {
        return Game::InstantiateResource<T>(path);
    }
    static engine::Entity* InstantiateResourceAndSetRoot(std::string_view path, engine::Transform* root);
    template <typename T>
    static T* InstantiateResourceAndSetRoot(std::string_view path, engine::Transform* root) {
        return Game::InstantiateResourceAndSetRoot<T>(path, root);
    }
    template <typename T>
    static T* ForceGetComponent(engine::Entity& entity) {
        return Game::ForceGetComponent<T>(entity);
    }
    template <typename T>
    static void ActivateComponents(engine::Entity& root, bool activate) {
        Game::ActivateComponents<T>(root, activate);
    }
    static float GetVolumn(const engine::Transform& root) { return Game::GetVolumn(root); }
    static engine::Vector3 Refract(const engine::Vector3& inVec, const engine::Vector3& normal, float rIndex) {
        return Game::Refract(inVec, normal, rIndex);
    }
    static float GetMinHeightOfTransform(const engine::Transform& t) { return Game::GetMinHeightOfTransform(t); }
    static float GetSqrSpeedOfParabolaTrajectory(const engine::Vector3& targetVec, const engine::Vector3& dirVec,
                                                 float gravity) {
        return Game::GetSqrSpeedOfParabolaTrajectory(targetVec, dirVec, gravity);
    }
    static engine::Vector3 GetVelocityOfFixHeightParabola(const engine::Vector3& targetVec, float h, float maxv,
                                                          float g) {
        return Game::GetVelocityOfFixHeightParabola(targetVec, h, maxv, g);
    }
    static engine::Vector3 GetParabolaPosition(const engine::Vector3& origin, const engine::Vector3& velo,
                                               float gravity, float t) {
        return Game::GetParabolaPosition(origin, velo, gravity, t);
    }
    static float GetParabolaPositionTime(const engine::Vector3& sPos, const engine::Vector3& tPos,
                                         const engine::Vector3& velo) {
        return Game::GetParabolaPositionTime(sPos, tPos, velo);
    }
    static engine::Vector3 GetParabolaStartVecPos(const engine::Vector3& startPos, const engine::Vector3& endPos,
                                                  float duration) {
        return Game::GetParabolaStartVecPos(startPos, endPos, duration);
    }
    static engine::Vector3 GetRandomPos() { return Game::GetRandomPos(); }
    static engine::Vector2 GetRandomVector2() { return Game::GetRandomVector2(); }
    static float GetRandomFloat(float baseV, float range) { return Game::GetRandomFloat(baseV, range); }
    static engine::Routine DelayRealTimeAction(float delayTime, std::function<void()> action) {
        return Game::DelayRealTimeAction(delayTime, std::move(action));
    }
    static void AppendTextFile(std::string_view fName, std::string_view content) {
        Game::AppendTextFile(fName, content);
    }

    // differing from the game's tools
    // Parented with SetRoot under the engine's clone name.
    static engine::Entity* InstantiateAndSetRoot(const engine::EntityTemplate& original, engine::Transform* root);
    static engine::Entity* InstantiateAndSetRoot(engine::Entity& original, engine::Transform* root);
    // The component's entity cloned directly under root, under the engine's clone name.
    template <typename T>
    requires std::is_base_of_v<engine::Component, T>
    static T* InstantiateAndSetRoot(T& origin, engine::Transform* root);
    // As the game's, but the empty-list line goes straight to the logger and
    // a removed item leaves its parent before it is destroyed.
    template <typename T>
    static void RegularList(std::vector<engine::Handle<T>>& list, int count) {
        game::detail::RegularList(list, count, game::detail::ListFlavour::CoreKit);
    }
    // Samples every 0.2 s for at most 20 s of flight; the first hit, or a
    // record without a collider. Nothing is logged.
    static engine::RaycastHit GetParabolaLineHitPoint(const engine::Vector3& origin, const engine::Vector3& velo,
                                                      float gravity, uint32_t layMask);

    // only here
    // Over any interface element, whatever its layer.
    static bool IfHitUI(const engine::Vector2& screenPosition) { return IsPointerOverUIObject(screenPosition); }
    static bool IsPointerOverUIObject(const engine::Vector2& screenPosition);
    // Through that canvas's own raycaster.
    static bool IsPointerOverUIObject(const engine::Canvas& canvas, const engine::Vector2& screenPosition);
    // A uniform draw in [0, 1] of at most rate.
    static bool CheckRate(float rate);
    // A world point as the interface camera (tagged "Camera2D") sees the spot
    // where the main camera shows it, 10 units in front.
    static engine::Vector3 GameSpaceToUISpace(const engine::Vector3& p);
    // The main camera's world point 10 units in front of the first touch, or
    // of the screen's corner (0, 0) when no finger touches.
    static engine::Vector3 GetClickPosition();
    // The dropdown lists the values (ascending) that pass the filter (all
    // without one), by name; the listed values are returned in that order.
    // C++ cannot list an enumeration's members, so the caller hands them in.
    template <typename E>
    static std::vector<E> InitDropDownByEnumType(engine::Dropdown& dropDown, std::span<const E> members,
                                                 std::string_view (*name)(E),
                                                 const std::function<bool(E)>& filter = nullptr);
};

template <typename T>
requires std::is_base_of_v<engine::Component, T> T* TTool::InstantiateAndSetRoot(T& origin, engine::Transform* root) {
    engine::Entity* clone = CloneEntity(origin.entity(), root);
    return clone ? clone->GetComponent<T>() : nullptr;
}

template <typename E>
std::vector<E> TTool::InitDropDownByEnumType(engine::Dropdown& dropDown, std::span<const E> members,
                                             std::string_view (*name)(E), const std::function<bool(E)>& filter) {
    std::vector<E> kept(members.begin(), members.end());
    std::sort(kept.begin(), kept.end());
    if (filter) std::erase_if(kept, [&](E e) { return !filter(e); });
    std::vector<std::string> names;
    for (E e : kept) names.emplace_back(name(e));
    dropDown.ClearOptions();
    dropDown.AddOptions(names);
    return kept;
}

}  // namespace game::CoreKit
