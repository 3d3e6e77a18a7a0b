#pragma once
// Plays the tweens of one group found under a target entity as one
// animation. The longest tween (duration plus delay; the later of equals in
// hierarchy order) decides when the group has finished. Views, alerts and the
// curtain are controllers.
//
// The group is collected on first use and again only after Refresh, or while
// none was found (an inactive target hides its tweens from the search). An
// empty group finishes inside Play, so a caller waiting for the finish is
// never left waiting.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/TBase.h"

namespace game {

class TController : public TEngineBehaviour {
public:
    // template data
    engine::Handle<engine::Entity> tTarget;  // unset: the controller's own entity
    uint16_t group = 0;
    bool disableAfterFinish = true;         // deactivate the target after a backward finish
    bool disableAfterFowardFinish = false;  // ... and after a forward finish
    bool resetOnPlay = false;               // rewind each tween to its start end first

    // the collected group
    float duration = 0.0f;  // largest duration plus delay
    std::vector<engine::Handle<TBase>> tBases;
    engine::Handle<TBase> lastT;
    bool inited = false;

    engine::Event<bool> onTweenFinished;  // forward

    void Init();
    float Duration();
    void Play(bool forward);
    // Jumps every tween to the far end before playing it.
    void PlayImmediately(bool forward);
    void Pause();
    void SetPercent(float p);
    void Refresh();
    virtual void OnTweenFinished(bool forward);

    // The entity the group is searched under and shown or hidden; null when a
    // target was set and has been destroyed.
    engine::Entity* Target() const;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> RegisterType(std::string name);

private:
    // Each tween set to startPercent first, when given, then played.
    void PlayTweens(bool forward, std::optional<float> startPercent);
    void YieldFinished(bool forward) { OnTweenFinished(forward); }

    engine::Subscription lastTFinished_;
};

template <typename T>
engine::ComponentRegistry::Builder<T> TController::RegisterType(std::string name) {
    auto b = engine::ComponentRegistry::Register<T>(std::move(name));
    b.Field("tTarget", &TController::tTarget)
        .Field("group", &TController::group)
        .Field("disableAfterFinish", &TController::disableAfterFinish)
        .Field("disableAfterFowardFinish", &TController::disableAfterFowardFinish)
        .Field("resetOnPlay", &TController::resetOnPlay);
    return b;
}

}  // namespace game
