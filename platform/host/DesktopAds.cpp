/*
 * Keeps at most one playback running and reports its end exactly where End clears it. Show starts
 * a playback and, with an automatic outcome set, posts the End that finishes it; otherwise
 * Complete or Fail calls End directly.
 */
#include "host/DesktopAds.h"

namespace host {

DesktopAds::DesktopAds(engine::World& world) : world_(world) {}

DesktopAds& DesktopAds::In(engine::World& world) { return world.Service<DesktopAds>(); }
DesktopAds& DesktopAds::Current() { return engine::World::Current().Service<DesktopAds>(); }

bool DesktopAds::IsLoaded(int kind) const { return kind >= 0 && kind < kKinds && loaded_[kind]; }

bool DesktopAds::Show(int kind) {
    const bool start = IsLoaded(kind) && !playing_;
    // Refused requests are recorded too, with started false; ShowCount skips them.
    calls_.push_back({kind, start});
    while (calls_.size() > kRecordedCalls) calls_.pop_front();
    if (!start) return false;
    playing_ = kind;
    if (autoOutcome_) {
        // As a phone's SDK would: the end comes later, never inside Show.
        world_.Post([this, watched = *autoOutcome_] { End(watched); });
    }
    return true;
}

void DesktopAds::SetLoaded(int kind, bool loaded) {
    if (kind >= 0 && kind < kKinds) loaded_[kind] = loaded;
}

int DesktopAds::ShowCount() const {
    int n = 0;
    for (const ShowCall& c : calls_) n += c.started;
    return n;
}

void DesktopAds::End(bool watched) {
    if (!playing_) return;
    const int kind = *playing_;
    // Cleared before the listener runs, so the listener can start the next playback from inside
    // its callback.
    playing_.reset();
    if (onFinished) onFinished(kind, watched);
}

}  // namespace host
