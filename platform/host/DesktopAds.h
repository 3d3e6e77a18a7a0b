#pragma once
// The desktop stand-in of a phone's advertising SDK: it says whether an
// advertisement of a kind is loaded, starts playing one when asked, and
// reports the end of the playback (watched through or closed early) to the
// one finish listener. Nothing plays by itself: a test or a run ends the
// playback with Complete or Fail, or sets an outcome that every later
// playback takes at the start of the next frame. Every request is recorded.
//
// One per world (a world service), like everything of a running game.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>

#include "engine/core/World.h"

namespace host {

class DesktopAds : public engine::WorldService {
public:
    // The kinds as the game numbers them: 0 interstitial, 1 rewarded video.
    static constexpr int kKinds = 2;
    static constexpr size_t kRecordedCalls = 256;

    // One request as the stand-in took it.
    struct ShowCall {
        int kind = 0;
        bool started = false;
    };

    explicit DesktopAds(engine::World& world);

    static DesktopAds& In(engine::World& world);
    static DesktopAds& Current();

    // the game's side
    bool IsLoaded(int kind) const;
    // Starts a playback; false (recorded, nothing started) when the kind is
    // not loaded or another playback is still running.
    bool Show(int kind);
    // Told (kind, watched) when a playback ends; one listener, the last set.
    std::function<void(int, bool)> onFinished;

    // the test's side
    void SetLoaded(int kind, bool loaded);
    bool Playing() const { return playing_.has_value(); }
    // Ends the running playback, watched or closed early; nothing when none runs.
    void Complete() { End(true); }
    void Fail() { End(false); }
    // Every later playback ends with this outcome at the next frame; none
    // leaves them running until Complete or Fail.
    void FinishAutomatically(std::optional<bool> watched) { autoOutcome_ = watched; }
    const std::deque<ShowCall>& calls() const { return calls_; }
    int ShowCount() const;

private:
    void End(bool watched);

    engine::World& world_;
    bool loaded_[kKinds] = {true, true};
    std::optional<int> playing_;
    std::optional<bool> autoOutcome_;
    std::deque<ShowCall> calls_;
};

}  // namespace host
