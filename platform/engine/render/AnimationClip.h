#pragma once
// A legacy animation clip: curves of a child's local position, rotation,
// Euler angles, scale or active flag over time, each addressed by the child's
// path under the animated root ("" is the root itself). Keys are linear in
// between (rotations slerp); before the first key and after the last the
// nearest key holds.
//
// ".anim" files (the same object may sit inline in a template's Animation):
//   { "length": 1.0, "wrapMode": "Once",
//     "curves": [ { "path": "Turret/Lid", "property": "localEulerAngles",
//                   "keys": [[0, [0, 0, 0]], [1, [90, 0, 0]]] } ] }
// Properties: localPosition, localRotation (keys as Euler [x,y,z] or [x,y,z,w]),
// localEulerAngles (interpolated per angle, so turns past 180 keep their way),
// localScale, active (0 or 1). The length defaults to the last key's time.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Vector4.h"
#include "engine/resources/Resources.h"

namespace engine {

class Entity;
class Transform;

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };
enum class AnimatedProperty { LocalPosition, LocalRotation, LocalEulerAngles, LocalScale, Active };

NLOHMANN_JSON_SERIALIZE_ENUM(WrapMode, {{WrapMode::Default, "Default"},
                                        {WrapMode::Once, "Once"},
                                        {WrapMode::Loop, "Loop"},
                                        {WrapMode::PingPong, "PingPong"},
                                        {WrapMode::ClampForever, "ClampForever"}})

struct AnimationKey {
    float time = 0.0f;
    Vector4 value;  // xyz, xyzw for rotations, x for active
};

struct AnimationCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::vector<AnimationKey> keys;  // by time

    Vector4 Evaluate(float time) const;
};

class AnimationClip : public Asset {
public:
    explicit AnimationClip(std::string name = "") : Asset(std::move(name)) {}

    float length() const { return length_; }
    void SetLength(float seconds) { length_ = seconds < 0 ? 0 : seconds; }
    float frameRate = 60.0f;
    WrapMode wrapMode = WrapMode::Default;
    bool legacy = true;

    const std::vector<AnimationCurve>& curves() const { return curves_; }
    // Adds or replaces the curve of (path, property); keys are sorted.
    void SetCurve(std::string path, AnimatedProperty property, std::vector<AnimationKey> keys);
    void ClearCurves() { curves_.clear(); }

    // Puts every animated transform under root in its pose at time.
    void SampleAnimation(Entity& root, float time) const;

    // Reads a clip; a broken one is logged with `context` and gives null.
    static std::unique_ptr<AnimationClip> FromJson(std::string name, const nlohmann::json& j, std::string_view context);
    nlohmann::json ToJson() const;

private:
    float length_ = 0.0f;
    std::vector<AnimationCurve> curves_;
};

// Applies one sampled value to a transform.
void ApplyAnimated(Transform& target, AnimatedProperty property, const Vector4& value);

std::unique_ptr<Asset> LoadAnimationClipFile(const std::filesystem::path& file, const std::string& name);

}  // namespace engine
