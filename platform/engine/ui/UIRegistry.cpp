/*
 * Tracks raycasters and event systems by handle and rebuilds changed graphics in one batch when
 * the world's onEndOfFrame fires. Adding twice keeps one entry, and removal also sweeps out empty
 * handles. The current event system is the first active one in order of adding.
 */
#include "engine/ui/UIRegistry.h"

#include <algorithm>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

UIRegistry::UIRegistry(World& world) {
    endOfFrame_ = world.onEndOfFrame.Subscribe([this] { RebuildDirty(); });
}

void UIRegistry::AddRaycaster(BaseRaycaster& r) {
    for (auto& h : raycasters_)
        if (h.get() == &r) return;
    raycasters_.emplace_back(&r);
}

void UIRegistry::RemoveRaycaster(BaseRaycaster& r) {
    std::erase_if(raycasters_, [&](const Handle<BaseRaycaster>& h) { return !h || h.get() == &r; });
}

void UIRegistry::AddEventSystem(EventSystem& es) {
    for (auto& h : eventSystems_)
        if (h.get() == &es) return;
    eventSystems_.emplace_back(&es);
}

void UIRegistry::RemoveEventSystem(EventSystem& es) {
    std::erase_if(eventSystems_, [&](const Handle<EventSystem>& h) { return !h || h.get() == &es; });
}

EventSystem* UIRegistry::currentEventSystem() const {
    for (const auto& h : eventSystems_)
        if (EventSystem* es = h.get(); es && es->isActiveAndEnabled()) return es;
    return nullptr;
}

void UIRegistry::MarkDirty(Graphic& g) { dirty_.emplace_back(&g); }

void UIRegistry::RebuildDirty() {
    if (dirty_.empty()) return;
    // Graphics marked during a rebuild land in the emptied dirty_ and wait for the next call, so
    // the vector being looped over does not change.
    rebuilding_.swap(dirty_);
    for (auto& h : rebuilding_)
        if (Graphic* g = h.get(); g && g->dirty()) g->Rebuild();
    rebuilding_.clear();
}

}  // namespace engine
