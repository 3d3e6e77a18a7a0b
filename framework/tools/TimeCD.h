#pragma once
// The turret's fire cooldown: a cooldown with a magazine of shots that
// recharges one shot at a time. Each shot starts the cooldown and restarts the
// recharge of the next shot; a shot can be fired once the cooldown has ended
// while at least one is loaded. With the defaults (one shot, recharge as long
// as the cooldown) the shot comes back in the frame the cooldown ends.
#include "framework/tools/SimpleTimeCD.h"

namespace game {

class TimeCD : public SimpleTimeCD {
public:
    TimeCD() = default;
    // As for SimpleTimeCD: settings and state, not listeners or locks.
    TimeCD(const TimeCD& other);
    TimeCD& operator=(const TimeCD& other);

    bool FinishedCD() const override;
    // Spends a shot; the count never goes below 0 (the server may accept a shot
    // just before the cooldown ends).
    void StartCoolDown() override;
    // With a one-shot magazine the recharge follows the cooldown.
    void SetTotalCDTime(float v) override;
    // While not full, the progress of the next shot's recharge; 1 when full.
    float CDPercent() const override;
    void UpdateTime(float dt) override;

    float ChargeTime() const { return chargeTime_; }  // seconds until the next shot is back

    float chargerCDTime = 1.0f;  // seconds to recharge one shot
    int shotNumber = 1;
    int maxShotsNumber = 1;

    engine::Event<int> onShotsNumberChanged;

private:
    float chargeTime_ = 0.0f;
};

void from_json(const nlohmann::json& j, TimeCD& cd);
void to_json(nlohmann::json& j, const TimeCD& cd);

}  // namespace game
