#pragma once
// A polyline drawn through points (aim lines, lasers, ropes), and a trail
// that follows its entity and fades after `time` seconds. The trail records
// its entity's world position in late update whenever it has moved at least
// minVertexDistance, and forgets points older than `time`.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class LineAlignment { View, TransformZ };

class LineRenderer : public Renderer {
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int count);
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, const Vector3& position);
    void SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }
    const std::vector<Vector3>& positions() const { return positions_; }
    Bounds bounds() const override;

    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::white;
    Color endColor = Color::white;
    int numCornerVertices = 0;
    int numCapVertices = 0;
    LineAlignment alignment = LineAlignment::View;

    static void RegisterType();

private:
    std::vector<Vector3> positions_;
};

class TrailRenderer : public Renderer {
public:
    void LateUpdate() override;
    void OnEnable() override;
    // Forgets every recorded point.
    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;

    float time = 5.0f;  // seconds a point lives
    float minVertexDistance = 0.1f;
    bool emitting = true;
    bool autodestruct = false;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::white;
    Color endColor = Color::white;

    static void RegisterType();

private:
    struct Point {
        Vector3 position;
        double time;
    };
    std::vector<Point> points_;
};

}  // namespace engine
