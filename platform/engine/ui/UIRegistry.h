#pragma once
// The interface bookkeeping of one world: the enabled raycasters and event
// systems in the order they were enabled, and the graphics whose meshes must
// be rebuilt at the end of the frame.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

class BaseRaycaster;
class EventSystem;
class Graphic;

class UIRegistry : public WorldService {
public:
    explicit UIRegistry(World& world);

    void AddRaycaster(BaseRaycaster& r);
    void RemoveRaycaster(BaseRaycaster& r);
    const std::vector<Handle<BaseRaycaster>>& raycasters() const { return raycasters_; }

    void AddEventSystem(EventSystem& es);
    void RemoveEventSystem(EventSystem& es);
    EventSystem* currentEventSystem() const;

    void MarkDirty(Graphic& g);
    void RebuildDirty();

private:
    Subscription endOfFrame_;
    std::vector<Handle<BaseRaycaster>> raycasters_;
    std::vector<Handle<EventSystem>> eventSystems_;
    std::vector<Handle<Graphic>> dirty_;
    std::vector<Handle<Graphic>> rebuilding_;
};

}  // namespace engine
