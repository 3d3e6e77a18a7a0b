/*
 * Counts a cooldown down from the total to zero and raises onCDFinished at each start and end. A
 * tick updates the lock buffers first, then the time left. Calls that can change Enable sample it
 * beforehand and hand the old value to RaiseIfEnableFlipped, so listeners hear net flips only.
 */
#include "framework/tools/SimpleTimeCD.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "framework/tools/TimeCDController.h"

namespace game {

SimpleTimeCD::SimpleTimeCD() { Subscribe(); }

SimpleTimeCD::SimpleTimeCD(const SimpleTimeCD& other)
    : TObject(other), totalCDTime(other.totalCDTime), cdTime_(other.cdTime_), finishedCD_(other.finishedCD_),
      updateCD_(other.updateCD_), enable_(other.enable_) {
    Subscribe();
}

// The existing subscription, listeners and buffers stay, and no event is raised.
SimpleTimeCD& SimpleTimeCD::operator=(const SimpleTimeCD& other) {
    if (this != &other) {
        totalCDTime = other.totalCDTime;
        cdTime_ = other.cdTime_;
        finishedCD_ = other.finishedCD_;
        updateCD_ = other.updateCD_;
        enable_ = other.enable_;
    }
    return *this;
}

SimpleTimeCD::~SimpleTimeCD() {
    // Buffers are shared and may outlive the timer. One since added to another timer keeps its
    // newer owner.
    for (const auto& b : buffPool_)
        if (b->owner_ == this) b->owner_ = nullptr;
}

void SimpleTimeCD::Subscribe() {
    // The controller of the world the timer is made in drives it. Virtual at
    // the call, so a TimeCD ticks its magazine too.
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return;
    tick_ = TimeCDController::onUpdate(*world).Subscribe([this](float dt) { UpdateTime(dt); });
}

// With a total of 4 and 1 second left this gives 0.75. The finished case skips the division, so a
// total of 0 is harmless there.
float SimpleTimeCD::CDPercent() const { return finishedCD_ ? 1.0f : 1.0f - cdTime_ / totalCDTime; }

void SimpleTimeCD::StartCoolDown() {
    cdTime_ = totalCDTime;
    finishedCD_ = false;
    updateCD_ = true;
    onCDFinished(false);
}

void SimpleTimeCD::SetTotalCDTime(float v) { totalCDTime = v; }

// Raises the event even when the cooldown had already finished.
void SimpleTimeCD::FinishCDImmediately() {
    cdTime_ = 0.0f;
    finishedCD_ = true;
    onCDFinished(true);
}

void SimpleTimeCD::ResetAndStop() {
    cdTime_ = totalCDTime;
    finishedCD_ = false;
    // Ticks leave the time alone until StartCoolDown sets this again.
    updateCD_ = false;
}

void SimpleTimeCD::UpdateTime(float dt) {
    // A buffer may detach itself while updating.
    const auto buffers = buffPool_;
    // Runs before the early return, so buffers keep updating while the cooldown is finished or
    // parked. The copied list also keeps a detached buffer alive through its own update.
    for (const auto& b : buffers) b->UpdateBuff(dt);
    if (!updateCD_ || finishedCD_) return;
    // A cooldown of no length (a total of 0) ends at its first tick instead
    // of waiting forever.
    if (cdTime_ > 0.0f) cdTime_ -= dt;
    if (cdTime_ <= 0.0f) {
        // Overshoot is dropped: 0.01 left and a tick of 0.03 end at 0. The state is complete
        // before the event, so a listener may start the next cooldown from inside it.
        cdTime_ = 0.0f;
        finishedCD_ = true;
        onCDFinished(true);
    }
}

bool SimpleTimeCD::Enable() const {
    return enable_ && std::all_of(buffPool_.begin(), buffPool_.end(), [](const auto& b) { return b->Activate(); });
}

void SimpleTimeCD::SetEnable(bool value) {
    // With a buffer locking, Enable is false before and after the switch, so no event follows.
    if (value == enable_) return;
    const bool before = Enable();
    enable_ = value;
    RaiseIfEnableFlipped(before);
}

void SimpleTimeCD::RaiseIfEnableFlipped(bool before) {
    const bool now = Enable();
    if (now != before) onEnableStateChange(now);
}

void SimpleTimeCD::AddBuffer(const std::shared_ptr<BaseCDBuffer>& buffer) {
    if (!buffer) return;
    const bool before = Enable();
    // A buffer added twice is held once, but its owner is still set to this timer.
    if (std::find(buffPool_.begin(), buffPool_.end(), buffer) == buffPool_.end()) buffPool_.push_back(buffer);
    buffer->owner_ = this;
    RaiseIfEnableFlipped(before);
}

void SimpleTimeCD::RemoveBuffer(const std::shared_ptr<BaseCDBuffer>& buffer) {
    const auto it = std::find(buffPool_.begin(), buffPool_.end(), buffer);
    if (it == buffPool_.end()) return;
    const bool before = Enable();
    if ((*it)->owner_ == this) (*it)->owner_ = nullptr;
    buffPool_.erase(it);
    RaiseIfEnableFlipped(before);
}

void SimpleTimeCD::RemoveAllBuffer() {
    const bool before = Enable();
    for (const auto& b : buffPool_)
        if (b->owner_ == this) b->owner_ = nullptr;
    buffPool_.clear();
    RaiseIfEnableFlipped(before);
}

void from_json(const nlohmann::json& j, SimpleTimeCD& cd) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a cooldown must be an object", &j);
    // A missing key keeps the current value. The running cooldown is untouched and no event is
    // raised.
    cd.totalCDTime = j.value("totalCDTime", cd.totalCDTime);
    cd.enable_ = j.value("enable", cd.enable_);
}

void to_json(nlohmann::json& j, const SimpleTimeCD& cd) {
    j = nlohmann::json{{"totalCDTime", cd.totalCDTime}, {"enable", cd.enable_}};
}

}  // namespace game
