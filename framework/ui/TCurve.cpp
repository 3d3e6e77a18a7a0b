/*
 * Builds curves from keys, evaluates them by cubic Hermite interpolation and converts them to and
 * from JSON. Loading goes through the sorting constructor too, so Evaluate can search by time
 * without checking the order.
 */
#include "framework/ui/TCurve.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace game {

TCurve::TCurve(std::vector<TKeyframe> keys) : keys_(std::move(keys)) {
    // Stable, so keys with equal times keep their given order; the last of them starts the segment
    // that follows.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const TKeyframe& a, const TKeyframe& b) { return a.time < b.time; });
}

TCurve TCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return TCurve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
}

TCurve TCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    const float span = timeEnd - timeStart;
    // Using the segment's slope for both inner tangents makes the Hermite form a straight line.
    // Equal times would divide by zero, so they get slope 0.
    const float slope = span != 0.0f ? (valueEnd - valueStart) / span : 0.0f;
    return TCurve({{timeStart, valueStart, 0.0f, slope}, {timeEnd, valueEnd, slope, 0.0f}});
}

float TCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    // Past both end tests a numeric t lies strictly between the first and last times, so the
    // search below finds a key that has another before it.
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const TKeyframe& k) { return v < k.time; });
    const TKeyframe& b = *next;
    const TKeyframe& a = *(next - 1);
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are slopes per unit of time, hence the factor dt in the result. On the default
    // curve at t = 0.25 only h01 counts: -2 * 0.015625 + 3 * 0.0625 = 0.15625.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void to_json(nlohmann::json& j, const TKeyframe& k) {
    j = nlohmann::json::array({k.time, k.value, k.inTangent, k.outTangent});
}

void from_json(const nlohmann::json& j, TKeyframe& k) {
    // Time and value are required in both forms, and at() throws without them; missing tangents
    // become 0.
    if (j.is_array()) {
        k.time = j.at(0).get<float>();
        k.value = j.at(1).get<float>();
        k.inTangent = j.size() > 2 ? j.at(2).get<float>() : 0.0f;
        k.outTangent = j.size() > 3 ? j.at(3).get<float>() : 0.0f;
        return;
    }
    k.time = j.at("time").get<float>();
    k.value = j.at("value").get<float>();
    k.inTangent = j.value("inTangent", 0.0f);
    k.outTangent = j.value("outTangent", 0.0f);
}

void to_json(nlohmann::json& j, const TCurve& c) {
    j = nlohmann::json::array();
    for (const auto& k : c.keys()) j.push_back(k);
}

void from_json(const nlohmann::json& j, TCurve& c) {
    if (!j.is_array()) throw nlohmann::json::type_error::create(302, "a curve is an array of keys", &j);
    // Keys are collected apart from c, so a key that fails to parse leaves the curve as it was.
    std::vector<TKeyframe> keys;
    for (const auto& k : j) keys.push_back(k.get<TKeyframe>());
    c = TCurve(std::move(keys));
}

}  // namespace game
