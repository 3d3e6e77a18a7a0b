/*
 * Allows a shot only when two conditions hold: the base class's cooldown has ended and at least
 * one shot is loaded. StartCoolDown spends a shot and restarts the recharge, UpdateTime advances
 * both timers and gives shots back, and both report the count through onShotsNumberChanged. The
 * JSON functions carry the settings and the count, but not the running recharge.
 */
#include "framework/tools/TimeCD.h"

#include <nlohmann/json.hpp>

namespace game {

TimeCD::TimeCD(const TimeCD& other)
    : SimpleTimeCD(other), chargerCDTime(other.chargerCDTime), shotNumber(other.shotNumber),
      maxShotsNumber(other.maxShotsNumber), chargeTime_(other.chargeTime_) {}

TimeCD& TimeCD::operator=(const TimeCD& other) {
    if (this != &other) {
        SimpleTimeCD::operator=(other);
        chargerCDTime = other.chargerCDTime;
        shotNumber = other.shotNumber;
        maxShotsNumber = other.maxShotsNumber;
        chargeTime_ = other.chargeTime_;
    }
    return *this;
}

bool TimeCD::FinishedCD() const { return SimpleTimeCD::FinishedCD() && shotNumber > 0; }

void TimeCD::StartCoolDown() {
    SimpleTimeCD::StartCoolDown();
    chargeTime_ = chargerCDTime;
    if (shotNumber > 0) --shotNumber;
    onShotsNumberChanged(shotNumber);
}

void TimeCD::SetTotalCDTime(float v) {
    totalCDTime = v;
    if (maxShotsNumber == 1) chargerCDTime = v;
}

// With chargerCDTime 4 and 1 second left to charge, this gives 1 - 1/4 = 0.75.
float TimeCD::CDPercent() const { return shotNumber < maxShotsNumber ? 1.0f - chargeTime_ / chargerCDTime : 1.0f; }

void TimeCD::UpdateTime(float dt) {
    SimpleTimeCD::UpdateTime(dt);
    if (shotNumber >= maxShotsNumber) return;
    chargeTime_ -= dt;
    // One call returns at most one shot, and time past zero is not carried into the next recharge.
    if (chargeTime_ <= 0.0f) {
        ++shotNumber;
        chargeTime_ = chargerCDTime;
        onShotsNumberChanged(shotNumber);
    }
}

void from_json(const nlohmann::json& j, TimeCD& cd) {
    from_json(j, static_cast<SimpleTimeCD&>(cd));
    // A key absent from the JSON keeps the value cd already holds.
    cd.chargerCDTime = j.value("chargerCDTime", cd.chargerCDTime);
    cd.shotNumber = j.value("shotNumber", cd.shotNumber);
    cd.maxShotsNumber = j.value("maxShotsNumber", cd.maxShotsNumber);
}

void to_json(nlohmann::json& j, const TimeCD& cd) {
    to_json(j, static_cast<const SimpleTimeCD&>(cd));
    j["chargerCDTime"] = cd.chargerCDTime;
    j["shotNumber"] = cd.shotNumber;
    j["maxShotsNumber"] = cd.maxShotsNumber;
}

}  // namespace game
