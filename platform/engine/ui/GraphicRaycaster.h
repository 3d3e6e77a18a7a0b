#pragma once
// Hit-tests the graphics of one canvas: those with raycastTarget on, enabled
// on an active entity, not behind a canvas group that lets pointers through,
// whose rectangle holds the point, facing the viewer. Hits come topmost
// first (the later-drawn graphic in hierarchy order is on top). Graphics
// under a nested canvas belong to that canvas's own raycaster.
#include <vector>

#include "engine/ui/EventSystem.h"

namespace engine {

class Graphic;

class GraphicRaycaster : public BaseRaycaster {
public:
    bool ignoreReversedGraphics = true;
    enum class BlockingObjects { None, TwoD, ThreeD, All };
    BlockingObjects blockingObjects = BlockingObjects::None;

    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;
    bool isOverlay() const override;
    Canvas* canvas() const;

    static void RegisterType();

private:
    struct Candidate {
        Graphic* graphic;
        int depth;
        float distance;
        Vector3 point;
    };
    void Collect(const Entity& e, const Canvas& own, Vector2 point, const Camera* cam, int& depth);
    std::vector<Candidate> candidates_;
    std::vector<const Entity*> stack_;
};

}  // namespace engine
