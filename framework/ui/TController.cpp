/*
 * Gathers one group of tweens below the target, plays them together and reports a single finish,
 * taken from the longest tween's event. Init caches the group before it is played or moved to a
 * position; Play and PlayImmediately differ only in the percent given to the tweens first.
 */
#include "framework/ui/TController.h"

namespace game {
engine::Entity* TController::Target() const {
    if (tTarget.id().index == 0) return &entity();
    return tTarget.get();
}

void TController::Init() {
    // The cache holds only while lastT is alive, so a group whose longest tween was destroyed is
    // collected again.
    if (inited && lastT) return;
    inited = true;
    lastTFinished_.Reset();
    lastT.Reset();
    tBases.clear();
    duration = 0;
    engine::Entity* target = Target();
    if (!target) return;
    // Inactive entities are skipped, so an inactive target yields nothing.
    for (TBase* t : target->GetComponentsInChildren<TBase>(false)) {
        if (t->Group() != group) continue;
        tBases.emplace_back(t);
        // With >= a tween of length 0 can still become lastT; with > a group made up of such
        // tweens would have no finish to listen to.
        if (t->Length() >= duration) {
            duration = t->Length();
            lastT = t;
        }
    }
    if (lastT) lastTFinished_ = lastT->onTweenFinished.Subscribe([this](bool forward) { YieldFinished(forward); });
}

float TController::Duration() {
    Init();
    return duration;
}

void TController::Play(bool forward) {
    PlayTweens(forward, resetOnPlay ? std::optional<float>(forward ? 0.0f : 1.0f) : std::nullopt);
}

// Going forward, percent is already 1 when TBase::Play runs, so a Once tween finishes inside the
// call. Going backward that happens only if the tween's entity is inactive.
void TController::PlayImmediately(bool forward) { PlayTweens(forward, forward ? 1.0f : 0.0f); }

void TController::PlayTweens(bool forward, std::optional<float> startPercent) {
    Init();
    const engine::Handle<TController> self(this);
    if (forward) {
        if (engine::Entity* target = Target()) target->SetActive(true);
    }
    // A finishing tween may run callbacks that refresh or destroy this group.
    const std::vector<engine::Handle<TBase>> tweens = tBases;
    for (const auto& t : tweens) {
        if (!t || !self) continue;
        if (startPercent) t->SetPercent(*startPercent);
        if (t) t->Play(forward);
    }
    if (self && tweens.empty()) OnTweenFinished(forward);
}

void TController::Pause() {
    for (const auto& t : tBases)
        if (t) t->Pause();
}

void TController::SetPercent(float p) {
    Init();
    for (const auto& t : tBases)
        if (t) t->SetPercent(p);
}

void TController::Refresh() {
    inited = false;
    Init();
}

void TController::OnTweenFinished(bool forward) {
    // The target is hidden before the listeners are told, so one that shows it again has the last
    // word.
    if ((forward && disableAfterFowardFinish) || (!forward && disableAfterFinish)) {
        if (engine::Entity* target = Target()) target->SetActive(false);
    }
    onTweenFinished.Invoke(forward);
}

void RegisterTControllerTypes() { TController::RegisterType<TController>("TController"); }

}  // namespace game
