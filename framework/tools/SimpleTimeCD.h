#pragma once
// The plain cooldown timer of skills and charges, and the base of the turret's
// shot magazine (TimeCD). Timers count down in scaled game time once per
// rendered frame, driven by the scene's TimeCDController; a timer subscribes
// itself to the controller of the world it is made in and unsubscribes when
// destroyed, so it lives inside the turret or tank that owns it. One made
// outside any world is driven by no controller and counts only when called.
//
// Lock buffers make a timer report itself disabled without stopping it:
// unlocking finds the cooldown as far on as if it had never been locked.
//
// Templates set the fields named in the JSON form: "totalCDTime", "enable"
// (and TimeCD's "chargerCDTime", "shotNumber", "maxShotsNumber").
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"
#include "framework/core/TObject.h"
#include "framework/tools/BaseCDBuffer.h"

namespace game {

class SimpleTimeCD : public TObject {
public:
    SimpleTimeCD();
    // A copy takes the settings and the state of the cooldown; listeners and
    // lock buffers stay with the timer they were given to.
    SimpleTimeCD(const SimpleTimeCD& other);
    SimpleTimeCD& operator=(const SimpleTimeCD& other);
    virtual ~SimpleTimeCD();

    // state
    virtual bool FinishedCD() const { return finishedCD_; }
    float CDTime() const { return cdTime_; }  // seconds left of the running cooldown
    // 1 when finished, else the share of the cooldown gone by (0 just after the start).
    virtual float CDPercent() const;
    bool counting() const { return updateCD_; }

    // cooldown
    virtual void StartCoolDown();
    // A running cooldown keeps its time left.
    virtual void SetTotalCDTime(float v);
    void FinishCDImmediately();
    // Parks the timer at the start of a cooldown, not counting, without an event.
    void ResetAndStop();
    // One tick; TimeCDController calls it every frame with the scaled frame time.
    virtual void UpdateTime(float dt);

    // enable and locks
    // The owner's own switch and no locking buffer attached.
    bool Enable() const;
    void SetEnable(bool value);
    void AddBuffer(const std::shared_ptr<BaseCDBuffer>& buffer);
    void RemoveBuffer(const std::shared_ptr<BaseCDBuffer>& buffer);
    void RemoveAllBuffer();
    const std::vector<std::shared_ptr<BaseCDBuffer>>& buffPool() const { return buffPool_; }

    float totalCDTime = 1.0f;  // seconds

    engine::Event<bool> onCDFinished;         // false when a cooldown starts, true when it ends
    engine::Event<bool> onEnableStateChange;  // the new Enable, when it flips

protected:
    void RaiseIfEnableFlipped(bool before);

    float cdTime_ = 0.0f;
    bool finishedCD_ = true;
    bool updateCD_ = true;

private:
    friend void from_json(const nlohmann::json& j, SimpleTimeCD& cd);
    friend void to_json(nlohmann::json& j, const SimpleTimeCD& cd);
    void Subscribe();

    bool enable_ = true;
    std::vector<std::shared_ptr<BaseCDBuffer>> buffPool_;
    engine::Subscription tick_;
};

void from_json(const nlohmann::json& j, SimpleTimeCD& cd);
void to_json(nlohmann::json& j, const SimpleTimeCD& cd);

}  // namespace game
