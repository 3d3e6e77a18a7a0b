/*
 * Finds the graphics of one canvas that lie under a pointer and appends them to the caller's
 * result list. Raycast takes the canvas's event camera, has Collect walk the hierarchy to fill
 * candidates_, then sorts those by depth and turns each into a RaycastResult. With no camera the
 * same ray and plane tests run, but every distance is 0. candidates_ and stack_ are scratch
 * members cleared on each pass, so one Raycast must finish before another starts on the same
 * component.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>
#include <climits>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A name missing from this table reads back as the first entry, None.
NLOHMANN_JSON_SERIALIZE_ENUM(GraphicRaycaster::BlockingObjects, {{GraphicRaycaster::BlockingObjects::None, "None"},
                                                                 {GraphicRaycaster::BlockingObjects::TwoD, "TwoD"},
                                                                 {GraphicRaycaster::BlockingObjects::ThreeD, "ThreeD"},
                                                                 {GraphicRaycaster::BlockingObjects::All, "All"}})

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

Camera* GraphicRaycaster::eventCamera() const {
    const Canvas* c = canvas();
    return c ? c->eventCamera() : nullptr;
}

// World-space canvases are left out even when they have no event camera. Both priorities below
// return INT_MIN, the lowest int, whenever this is false.
bool GraphicRaycaster::isOverlay() const {
    const Canvas* c = canvas();
    return c && !c->eventCamera() && c->rootCanvas()->renderMode != RenderMode::WorldSpace;
}

int GraphicRaycaster::sortOrderPriority() const {
    const Canvas* c = canvas();
    return c && isOverlay() ? c->sortingOrder : INT_MIN;
}

int GraphicRaycaster::renderOrderPriority() const {
    const Canvas* c = canvas();
    return c && isOverlay() ? c->rootCanvas()->sortingOrder : INT_MIN;
}

void GraphicRaycaster::Collect(const Entity& root, const Canvas& own, Vector2 point, const Camera* cam, int& depth) {
    const Ray ray = RectTransformUtility::ScreenPointToRay(cam, point);
    stack_.clear();
    stack_.push_back(&root);
    while (!stack_.empty()) {
        const Entity* e = stack_.back();
        stack_.pop_back();
        // Skipping here also drops the whole subtree, because children are pushed only at the end
        // of the loop body.
        if (!e->activeInHierarchy()) continue;
        if (e != &root) {
            // Only an enabled nested canvas is a boundary; graphics under a disabled one are still
            // collected here.
            const Canvas* nested = e->GetComponent<Canvas>();
            if (nested && nested != &own && nested->enabled()) continue;  // its own raycaster's
        }
        for (const auto& comp : e->components()) {
            auto* g = ComponentCast<Graphic>(comp.get());
            if (!g || !g->enabled()) continue;
            // The number is taken before the raycastTarget test, so graphics that ignore pointers
            // still use up a depth and the count follows the hierarchy.
            const int myDepth = depth++;
            if (!g->raycastTarget) continue;
            const RectTransform* rt = g->rectTransform();
            if (!rt) continue;
            const Transform& t = g->transform();
            const Vector3 facing = t.forward();
            // A graphic turned 180 degrees about y has forward (0, 0, -1); against a ray along (0,
            // 0, 1) the dot product is -1 and it is skipped. An edge-on graphic gives 0 and is
            // skipped too.
            if (ignoreReversedGraphics && Vector3::Dot(ray.direction, facing) <= 0.0f) continue;
            float enter = 0.0f;
            if (!Plane(t.rotation() * Vector3::back, t.position()).Raycast(ray, enter)) continue;
            const Vector3 hit = ray.GetPoint(enter);
            // The rectangle is in local space, so the hit is brought there before Contains, which
            // accounts for rotation and scale.
            const Vector3 local = t.InverseTransformPoint(hit);
            if (!rt->rect().Contains(Vector2(local.x, local.y))) continue;
            if (!g->Raycast(point, cam)) continue;
            const float distance =
                cam ? Vector3::Dot(hit - cam->transform().position(), cam->transform().forward()) : 0.0f;
            if (cam && (distance < 0.0f || distance > cam->farClipPlane)) continue;
            candidates_.push_back({g, myDepth, distance, hit});
        }
        // Pushed in reverse so the first child is popped first; later siblings then get higher
        // depths.
        for (auto it = e->children().rbegin(); it != e->children().rend(); ++it) stack_.push_back(*it);
    }
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Canvas* c = canvas();
    if (!c || !isActiveAndEnabled()) return;
    c->rootCanvas()->Refresh();
    const Camera* cam = eventCamera();
    candidates_.clear();
    int depth = 0;
    Collect(c->entity(), *c, eventData.position, cam, depth);
    // Depths are unique within a pass, so the unstable sort still gives one fixed order.
    std::sort(candidates_.begin(), candidates_.end(),
              [](const Candidate& a, const Candidate& b) { return a.depth > b.depth; });
    const int order = c->overrideSorting || c->isRootCanvas() ? c->sortingOrder : c->rootCanvas()->sortingOrder;
    for (const Candidate& k : candidates_) {
        RaycastResult r;
        r.gameObject = &k.graphic->entity();
        r.module = this;
        r.distance = k.distance;
        // Results are appended, so the index continues from whatever the list already held.
        r.index = static_cast<float>(results.size());
        r.depth = k.depth;
        r.sortingOrder = order;
        r.worldPosition = k.point;
        r.worldNormal = -k.graphic->transform().forward();
        r.screenPosition = eventData.position;
        results.push_back(r);
    }
}

void GraphicRaycaster::RegisterType() {
    ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster")
        .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics)
        .Field("blockingObjects", &GraphicRaycaster::blockingObjects);
}

}  // namespace engine
