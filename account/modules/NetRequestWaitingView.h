#pragma once
// The view of a user-driven request whose reply the interface waits for.
// Input is blocked at once (the full-screen image `bg`); after 1 s of real
// time the view appears with "NRWV_Requesting"; 6 s later it names the
// request as failed and shows a cancel button. The reply, the cancel button
// or a disconnection closes it; nothing is sent again. One request is
// waited for at a time: another is refused while one is pending.
#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/TController.h"

namespace game {

class NetRequestWaitingView : public BaseView {
public:
    enum class State : int32_t {
        idle = 0,
        requestButViewNotPresented = 1,
        requestAndViewPresented = 2,
        canceling = 3,
    };
    static constexpr float kShowAfter = 1.0f;  // real seconds
    static constexpr float kFailAfter = 6.0f;  // real seconds after showing

    // The view of the world, or null, and the world's request state.
    static NetRequestWaitingView* instance(engine::World& world);
    static State& state(engine::World& world);

    // True when accepted (also when no view exists), false while another
    // request of the world is being waited for.
    static bool RequestMsgCommand(engine::World& world, uint16_t msg);
    // The awaited reply came; false when nothing was waited for.
    static bool FinishMsgCommand(engine::World& world);

    engine::Handle<engine::Image> bg;  // taken from the view's own entity when it wakes
    engine::Handle<engine::Text> contentText;
    engine::Handle<TController> cancelButtonCtrl;
    uint16_t currentMsg = 0;

    void Awake() override;
    void OnDestroy() override;
    void OnTweenFinished(bool forward) override;

    void OnCancelButtonClick();
    void CloseView();
    void StartRequest(uint16_t msg);

    bool inputBlocked() const;

private:
    engine::Routine Waiting();
    void SetBlocking(bool blocking);

    engine::RoutineHandle routine_;
    engine::Subscription disconnectedSub_;
};

}  // namespace game
