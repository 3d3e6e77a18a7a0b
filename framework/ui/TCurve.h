#pragma once
// The easing curve of a tween: Hermite keyframes over the tween's position
// (0..1). The default is the ease-in-out 3t² − 2t³; templates may set any
// curve, overshooting ones included. Outside its keys the curve holds the
// first or last value.
//
// JSON: an array of keys, each [time, value, inTangent, outTangent] or
// {"time": t, "value": v, "inTangent": a, "outTangent": b}.
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace game {

struct TKeyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    friend bool operator==(const TKeyframe&, const TKeyframe&) = default;
};

class TCurve {
public:
    TCurve() : TCurve(EaseInOut(0.0f, 0.0f, 1.0f, 1.0f)) {}
    explicit TCurve(std::vector<TKeyframe> keys);

    static TCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static TCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float Evaluate(float t) const;
    const std::vector<TKeyframe>& keys() const { return keys_; }

private:
    std::vector<TKeyframe> keys_;  // by time
};

void to_json(nlohmann::json& j, const TKeyframe& k);
void from_json(const nlohmann::json& j, TKeyframe& k);
void to_json(nlohmann::json& j, const TCurve& c);
void from_json(const nlohmann::json& j, TCurve& c);

}  // namespace game
