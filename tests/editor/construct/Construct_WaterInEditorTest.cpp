// The shipped water in the editor scene: its bare copy keeps the water body,
// the body follows every change of the map's bound at once (building, undo),
// and taps reach the objects under the water.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "combat/construct/ConstructRoot.h"
#include "combat/construct/Construct_Water.h"
#include "combat/physics/BaseWaterSurface.h"
#include "editor/construct/ConstructDesignSceneModule.h"
#include "engine/core/Entity.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "framework/tools/TTool.h"
#include "tests/editor/EditorTestSupport.h"

namespace game::testing {
namespace {

constexpr const char* kWaterID = "65";

// The far x and z of the water body in its root's space.
engine::Vector3 FarCorner(const Construct_Water& water) {
    const ConstructRoot& root = *water.GetComponent<ConstructObject>()->MyRoot;
    constexpr float big = std::numeric_limits<float>::max();
    engine::Vector3 hi(-big, -big, -big);
    for (const engine::Vector3& v : water.mesh->vertices())
        hi = engine::Vector3::Max(hi, root.transform().InverseTransformPoint(water.transform().TransformPoint(v)));
    return hi;
}

TEST(EditorWater, OneMoreColumnWidensTheWaterAtOnceAndAnUndoNarrowsItAgain) {
    EditorScene scene;
    ConstructDesignSceneModule& editor = scene.editor();
    editor.SetCurrentLevelIndex(2);
    scene.Select(kWaterID);
    scene.Click(0, 0);
    ASSERT_EQ(scene.Objects(kWaterID).size(), 1u);
    auto* water = scene.Objects(kWaterID)[0]->GetComponent<Construct_Water>();
    ASSERT_NE(water, nullptr);  // the editor's bare copy keeps its water
    ASSERT_NE(water->mesh.get(), nullptr);
    EXPECT_NEAR(FarCorner(*water).x, 1.3f, 1e-4f);  // a map of one cell
    EXPECT_NEAR(FarCorner(*water).y, 5.5f, 1e-4f);

    // Built in the next column, with no frame passing.
    editor.SetCurrentLevelIndex(0);
    scene.Place({1, 0, 0}, "21");
    EXPECT_EQ(editor.BoundXZ_Count(), (XZPos{2, 1}));
    EXPECT_NEAR(FarCorner(*water).x, 4.3f, 1e-4f);
    EXPECT_NEAR(FarCorner(*water).z, 1.3f, 1e-4f);
    EXPECT_EQ(water->w_count, 6);  // w = 5.6
    EXPECT_NEAR(water->TriggerVolume()->size().x, 5.6f, 1e-4f);

    scene.Select("21");
    scene.Click(2, 0);
    EXPECT_NEAR(FarCorner(*water).x, 7.3f, 1e-4f);
    editor.UnDo();
    EXPECT_EQ(editor.BoundXZ_Count(), (XZPos{2, 1}));
    EXPECT_NEAR(FarCorner(*water).x, 4.3f, 1e-4f);
    EXPECT_NEAR(water->TriggerVolume()->size().x, 5.6f, 1e-4f);
}

TEST(EditorWater, ATapReachesTheBlockUnderTheWaterAndNothingFloatsThere) {
    EditorScene scene;
    ConstructDesignSceneModule& editor = scene.editor();
    ConstructObject* block = scene.Place({1, 0, 1}, "21");
    ConstructObject* co = scene.Place({0, 3, 0}, kWaterID);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(co, nullptr);
    scene.NextFrame();
    auto* water = co->GetComponent<Construct_Water>();
    ASSERT_NE(water->TriggerVolume(), nullptr);
    EXPECT_FALSE(water->TriggerVolume()->enabled());
    ASSERT_NE(water->WaterSurface(), nullptr);

    // The editor's own tap ray, straight down onto the block's cell.
    const engine::Vector3 above = block->transform().position() + engine::Vector3(0, 30, 0);
    const engine::RaycastHit hit = TTool::GetWorldHitByRay(engine::Ray(above, engine::Vector3(0, -1, 0)), true);
    ASSERT_NE(hit.collider.get(), nullptr);
    EXPECT_EQ(hit.collider->entity().GetComponentInParent<ConstructObject>(), block);

    // Taken out and built again elsewhere from the pool, it follows the bound still.
    editor.DeleteObj(*co, false);
    scene.Place({2, 1, 2}, "21");
    ConstructObject* again = scene.Place({0, 1, 0}, kWaterID);
    ASSERT_EQ(again, co);
    EXPECT_EQ(editor.BoundXZ_Count(), (XZPos{3, 3}));
    EXPECT_NEAR(FarCorner(*water).x, 7.3f, 1e-4f);
    EXPECT_NEAR(FarCorner(*water).y, 3.5f, 1e-4f);
}

}  // namespace
}  // namespace game::testing
