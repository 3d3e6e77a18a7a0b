/*
 * Builds animation clips from JSON, writes them back to JSON, and evaluates their curves onto
 * transforms. A file goes through ReadAssetJson and FromJson, which hands each curve to SetCurve
 * for sorting; Evaluate searches the keys by bisection and depends on that order. SampleAnimation
 * evaluates the curves at one time and passes each result to ApplyAnimated. Values of all
 * properties travel as a Vector4, so reading, evaluating, applying and writing must agree on which
 * components a property uses.
 */
#include "engine/render/AnimationClip.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/math/MathJson.h"
#include "engine/render/AssetFile.h"

namespace engine {

namespace {

struct PropertyName {
    AnimatedProperty property;
    const char* name;
};
// Serves both directions: FromJson looks up the name, ToJson the property. A property left out
// here would be dropped on reading and written with an empty name.
constexpr PropertyName kProperties[] = {
    {AnimatedProperty::LocalPosition, "localPosition"},
    {AnimatedProperty::LocalRotation, "localRotation"},
    {AnimatedProperty::LocalEulerAngles, "localEulerAngles"},
    {AnimatedProperty::LocalScale, "localScale"},
    {AnimatedProperty::Active, "active"},
};

const char* NameOf(AnimatedProperty p) {
    for (const auto& n : kProperties)
        if (n.property == p) return n.name;
    return "";
}

Quaternion AsQuaternion(const Vector4& v) { return Quaternion(v.x, v.y, v.z, v.w); }

// A value of the wrong JSON type throws, and FromJson catches it, so one malformed key rejects the
// whole clip.
Vector4 ReadValue(AnimatedProperty property, const nlohmann::json& v) {
    switch (property) {
        case AnimatedProperty::Active:
            if (v.is_boolean()) return Vector4(v.get<bool>() ? 1.0f : 0.0f, 0, 0);
            return Vector4(v.get<float>(), 0, 0);
        case AnimatedProperty::LocalRotation: {
            const Quaternion q = v.get<Quaternion>();  // Euler triple or x, y, z, w
            return Vector4(q.x, q.y, q.z, q.w);
        }
        default: return Vector4(v.get<Vector3>());
    }
}

}  // namespace

Vector4 AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return Vector4();
    // Outside the keyed range the nearest key holds. What remains is a time strictly between the
    // first and last key, for which both neighbours below exist.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than time. With keys at 0, 1, 1 and 2, time 1 picks the
    // segment from the second key at 1 to the key at 2, so a jump takes effect exactly at its
    // time.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    const float span = b.time - a.time;
    // Fraction of the way from a to b: keys at 1 and 3 sampled at 1.5 give 0.25.
    const float u = span > 0 ? (time - a.time) / span : 1.0f;
    switch (property) {
        case AnimatedProperty::LocalRotation: {
            const Quaternion q = Quaternion::Slerp(AsQuaternion(a.value), AsQuaternion(b.value), u);
            return Vector4(q.x, q.y, q.z, q.w);
        }
        case AnimatedProperty::Active: return u < 1.0f ? a.value : b.value;  // steps
        default: return Vector4::LerpUnclamped(a.value, b.value, u);
    }
}

void ApplyAnimated(Transform& target, AnimatedProperty property, const Vector4& value) {
    switch (property) {
        case AnimatedProperty::LocalPosition: target.SetLocalPosition(Vector3(value)); break;
        case AnimatedProperty::LocalRotation:
            // The incoming four numbers need not have unit length, so they are normalised before
            // they become a rotation.
            target.SetLocalRotation(Quaternion::Normalize(AsQuaternion(value)));
            break;
        case AnimatedProperty::LocalEulerAngles: target.SetLocalEulerAngles(Vector3(value)); break;
        case AnimatedProperty::LocalScale: target.SetLocalScale(Vector3(value)); break;
        // Switches the entity, not the transform. The value may be fractional, so there is a
        // threshold: 0.6 activates, exactly 0.5 deactivates.
        case AnimatedProperty::Active: target.entity().SetActive(value.x > 0.5f); break;
    }
}

void AnimationClip::SetCurve(std::string path, AnimatedProperty property, std::vector<AnimationKey> keys) {
    // Stable, because the written order of keys at the same time matters: the first ends the
    // segment before the jump, the last starts the one after it.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
    // Path and property together identify a curve. If a file lists the same pair twice, the later
    // keys win but keep the earlier curve's place. The clip's length is not touched here.
    for (auto& c : curves_) {
        if (c.path == path && c.property == property) {
            c.keys = std::move(keys);
            return;
        }
    }
    curves_.push_back(AnimationCurve{std::move(path), property, std::move(keys)});
}

void AnimationClip::SampleAnimation(Entity& root, float time) const {
    for (const AnimationCurve& c : curves_) {
        // A path that matches no child is skipped silently, so a clip still plays on a hierarchy
        // that lacks some of its children.
        Transform* target = c.path.empty() ? &root.transform() : root.transform().Find(c.path);
        if (target) ApplyAnimated(*target, c.property, c.Evaluate(time));
    }
}

std::unique_ptr<AnimationClip> AnimationClip::FromJson(std::string name, const nlohmann::json& j,
                                                       std::string_view context) {
    const std::string where =
        "animation clip '" + (name.empty() ? std::string(context) : name) + "' (" + std::string(context) + ")";
    if (!j.is_object()) {
        Debug::LogError(where + ": not a JSON object");
        return nullptr;
    }
    try {
        // A "name" inside the JSON takes precedence over the argument.
        auto clip = std::make_unique<AnimationClip>(j.value("name", name));
        clip->frameRate = j.value("frameRate", 60.0f);
        clip->wrapMode = j.value("wrapMode", WrapMode::Default);
        // Latest key time over the accepted curves, used as the default length. Curves ending at
        // 0.5 and 2 give 2; with negative key times only, it stays 0.
        float lastKey = 0.0f;
        if (j.contains("curves")) {
            for (const auto& c : j.at("curves")) {
                const std::string prop = c.value("property", std::string());
                const PropertyName* found = nullptr;
                for (const auto& n : kProperties)
                    if (prop == n.name) found = &n;
                if (!found) {
                    // Only this curve is lost. Its keys are never read, so they neither raise
                    // errors nor extend the default length.
                    Debug::LogError(where + ": unknown property '" + prop + "'; the curve is dropped");
                    continue;
                }
                std::vector<AnimationKey> keys;
                for (const auto& k : c.at("keys")) {
                    AnimationKey key;
                    // A key is either a [time, value] pair or an object with "time" and "value";
                    // other shapes throw in the else branch.
                    if (k.is_array() && k.size() == 2) {
                        key.time = k[0].get<float>();
                        key.value = ReadValue(found->property, k[1]);
                    } else {
                        key.time = k.at("time").get<float>();
                        key.value = ReadValue(found->property, k.at("value"));
                    }
                    lastKey = std::max(lastKey, key.time);
                    keys.push_back(key);
                }
                clip->SetCurve(c.value("path", std::string()), found->property, std::move(keys));
            }
        }
        // An explicit length wins even when it is shorter than the last key's time.
        clip->SetLength(j.value("length", lastKey));
        return clip;
    } catch (const nlohmann::json::exception& e) {
        // Any missing or mistyped entry above ends here, and the half-built clip is freed with its
        // unique_ptr.
        Debug::LogError(where + ": " + e.what());
        return nullptr;
    }
}

// Writes each value in a shape ReadValue accepts, so FromJson can load the result. Rotations go
// out as four numbers, which avoids a conversion through Euler angles.
nlohmann::json AnimationClip::ToJson() const {
    nlohmann::json curves = nlohmann::json::array();
    for (const auto& c : curves_) {
        nlohmann::json keys = nlohmann::json::array();
        for (const auto& k : c.keys) {
            nlohmann::json v;
            if (c.property == AnimatedProperty::LocalRotation) {
                v = {k.value.x, k.value.y, k.value.z, k.value.w};
            } else if (c.property == AnimatedProperty::Active) {
                v = k.value.x;
            } else {
                v = {k.value.x, k.value.y, k.value.z};
            }
            // The pair begins with a number, so the JSON library makes it an array rather than an
            // object entry.
            keys.push_back({k.time, v});
        }
        curves.push_back({{"path", c.path}, {"property", NameOf(c.property)}, {"keys", keys}});
    }
    return {
        {"name", name()}, {"length", length_}, {"frameRate", frameRate}, {"wrapMode", wrapMode}, {"curves", curves}};
}

std::unique_ptr<Asset> LoadAnimationClipFile(const std::filesystem::path& file, const std::string& name) {
    auto j = ReadAssetJson(file, "animation clip");
    if (!j) return nullptr;
    auto clip = AnimationClip::FromJson(name, *j, file.string());
    // Set after parsing so that the name the asset was requested by replaces any "name" in the
    // file.
    if (clip) clip->SetName(name);
    return clip;
}

}  // namespace engine
