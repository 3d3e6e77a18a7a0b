#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

NLOHMANN_JSON_SERIALIZE_ENUM(LineAlignment, {{LineAlignment::View, "View"}, {LineAlignment::TransformZ, "TransformZ"}})

void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<size_t>(std::max(0, count))); }

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3();
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer::SetPosition: index " + std::to_string(index) + " out of " +
                        std::to_string(positionCount()) + " on '" + name() + "'");
        return;
    }
    positions_[static_cast<size_t>(index)] = position;
}

Bounds LineRenderer::bounds() const {
    if (positions_.empty()) return Renderer::bounds();
    auto world = [&](const Vector3& p) { return useWorldSpace ? p : transform().TransformPoint(p); };
    Bounds b(world(positions_[0]), Vector3());
    for (const Vector3& p : positions_) b.Encapsulate(world(p));
    return b;
}

void LineRenderer::RegisterType() {
    ComponentRegistry::Register<LineRenderer>("LineRenderer")
        .Inherits<Renderer>()
        .Field("positions", &LineRenderer::positions_)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("numCornerVertices", &LineRenderer::numCornerVertices)
        .Field("numCapVertices", &LineRenderer::numCapVertices)
        .Field("alignment", &LineRenderer::alignment);
}

// ---- TrailRenderer

void TrailRenderer::OnEnable() {
    if (points_.capacity() == 0) points_.reserve(64);
}

void TrailRenderer::LateUpdate() {
    const double now = Time::timeAsDouble();
    size_t expired = 0;
    while (expired < points_.size() && now - points_[expired].time > time) ++expired;
    if (expired) points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(expired));
    if (!emitting) return;
    const Vector3 p = transform().position();
    if (points_.empty() || Vector3::Distance(points_.back().position, p) >= minVertexDistance)
        points_.push_back({p, now});
}

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3();
    return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::RegisterType() {
    ComponentRegistry::Register<TrailRenderer>("TrailRenderer")
        .Inherits<Renderer>()
        .Field("time", &TrailRenderer::time)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("autodestruct", &TrailRenderer::autodestruct)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("widthMultiplier", &TrailRenderer::widthMultiplier)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor);
}

}  // namespace engine
