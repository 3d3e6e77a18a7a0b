/*
 * Checks the static helpers of the game's TTool, its CoreKit counterpart and CombatTTool against
 * small scenes and hand-worked numbers. The scene tests place box colliders or interface images,
 * turn a world point into a pixel and query what lies under it. The formula tests compare
 * ballistics, refraction and easing with their closed forms. The list and clone tests look at
 * names, parents and active state after each call. Several tests run both TTool copies, because
 * the two differ in places such as flight time and clone names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/tools/CombatTTool.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/DLoger.h"
#include "framework/tools/CoreKitTTool.h"
#include "framework/tools/TTool.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using engine::Vector2;
using engine::Vector3;
using game::TTool;

namespace {

// Signed, as the y component of gravity; the expected values below use its magnitude, 38.
constexpr float kGravity = -38.0f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A world of static boxes, with a main camera at the origin looking along +z.
class ToolScene : public ::testing::Test {
protected:
    // Gravity is set for the whole engine, so each scene starts by putting in the value the tests
    // count with.
    void SetUp() override {
        engine::Physics::SetGravity({0.0f, kGravity, 0.0f});
        engine::Entity* eye = world_.CreateEntity("Main Camera");
        eye->SetTag("MainCamera");
        camera_ = eye->AddComponent<engine::Camera>();
    }

    // The size is the full edge length with the position at the centre: a box at z = 20 with depth
    // 1 has its near face at 19.5.
    engine::BoxCollider* Box(const std::string& name, const Vector3& at, const Vector3& size, const char* layer) {
        engine::Entity* e = world_.CreateEntity(name);
        e->SetLayer(engine::LayerMask::NameToLayer(layer));
        e->transform().SetPosition(at);
        auto* box = e->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }
    // The pixel the camera shows a world point at.
    Vector2 Pixel(const Vector3& world) const {
        const Vector3 s = camera_->WorldToScreenPoint(world);
        // The depth in s.z is dropped, since the picking helpers take a flat screen point.
        return {s.x, s.y};
    }

    engine::World world_;
    engine::Camera* camera_ = nullptr;
};

// A widget with a pattern cell and two more, under one parent.
class WidgetList : public ::testing::Test {
protected:
    void SetUp() override {
        parent_ = world_.CreateEntity("Content");
        for (const char* name : {"Cell_0", "Cell_1", "Cell_2"}) {
            auto* cell = world_.CreateEntity(name, &parent_->transform())->AddComponent<engine::BoxCollider>();
            cells_.emplace_back(cell);
        }
    }
    // Reads the children in sibling order, so a comparison checks order as well as names, and
    // would show a removed cell that is still attached.
    std::vector<std::string> ChildNames() const {
        std::vector<std::string> names;
        for (const engine::Entity* c : parent_->children()) names.push_back(c->name());
        return names;
    }

    engine::World world_;
    engine::Entity* parent_ = nullptr;
    // RegularList takes this vector by reference and grows or shrinks it along with the entities.
    std::vector<engine::Handle<engine::BoxCollider>> cells_;
};

}  // namespace

TEST_F(ToolScene, PickingHitsTheColliderUnderTheScreenPointOnTheGameLayers) {
    Box("Wall", {0, 0, 20}, {10, 10, 1}, "Default");
    Box("Tank", {0, 0, 10}, {2, 2, 2}, "Tank");
    Box("Bound", {0, 0, 5}, {4, 4, 1}, "Bound");  // never picked
    Box("Side", {8, 0, 10}, {2, 2, 2}, "Default");
    world_.AdvanceFrames(1);
    // Bound, Tank and Wall all lie on the camera's axis, so one pixel covers the three and the
    // layer filter alone decides which is hit.
    const Vector2 centre = Pixel({0, 0, 10});

    const auto throughTanks = TTool::GetWorldHitByScreenPoint(centre, true);
    ASSERT_TRUE(throughTanks.collider);
    EXPECT_EQ(throughTanks.collider->entity().name(), "Wall");
    EXPECT_NEAR(throughTanks.point.z, 19.5f, 1e-3f);

    // With false the tank stops the ray at its near face, z = 10 - 1 = 9. The box on the Bound
    // layer is closer but is passed over either way.
    const auto withTanks = TTool::GetWorldHitByScreenPoint(centre, false);
    ASSERT_TRUE(withTanks.collider);
    EXPECT_EQ(withTanks.collider->entity().name(), "Tank");

    const auto side = TTool::GetWorldHitByScreenPoint(Pixel({8, 0, 10}), true);
    ASSERT_TRUE(side.collider);
    EXPECT_EQ(side.collider->entity().name(), "Side");

    engine::Entity* marker = world_.CreateEntity("Marker");
    marker->transform().SetPosition({0, 0, 0});
    // The flag does not mean the same in both helpers: true here gives the point that the hit
    // query returned for false, on the face of the tank.
    ExpectNear(TTool::GetWorldPointByScreenPoint(centre, marker->transform(), true), withTanks.point);
    // Above the scene nothing is hit: the ray's point at the marker's height.
    marker->transform().SetPosition({0, -3, 0});
    // The line of sight runs along (0, 3, 1), so it reaches y = -3 at z = -1, behind the camera.
    const Vector2 sky = Pixel({0, 30, 10});
    const Vector3 fallback = TTool::GetWorldPointByScreenPoint(sky, marker->transform(), true);
    EXPECT_NEAR(fallback.y, -3.0f, 1e-3f);
    EXPECT_LT(fallback.z, 0.0f);  // behind the camera, as the ray's line gives it

    EXPECT_EQ(TTool::DefaultLayer(), engine::LayerMask::GetMask({"Default", "Water"}));
    // The first argument is a layer index and the second a bit mask; DefaultLayer returns a mask
    // despite its name.
    EXPECT_TRUE(TTool::CheckIfInLayer(engine::LayerMask::NameToLayer("Water"), TTool::DefaultLayer()));
    EXPECT_FALSE(TTool::CheckIfInLayer(engine::LayerMask::NameToLayer("Tank"), TTool::DefaultLayer()));
    EXPECT_EQ(TTool::IgnoreRaycastAndBoundLayerMask(),
              static_cast<int32_t>(engine::LayerMask::GetMask({"Ignore Raycast", "Bound", "ShellBound"})));
}

TEST_F(ToolScene, TheTouchedAimPointLooksThroughTanks) {
    Box("Ground", {0, -1, 10}, {20, 1, 40}, "Default");
    Box("Tank", {0, 0.5f, 10}, {2, 2, 2}, "Tank");
    engine::Entity* tank = world_.CreateEntity("Turret");
    auto* turret = tank->AddComponent<game::BaseTurret>();
    // Set by hand so that the lift of the aim point is a known 0.5.
    turret->gunRootHeight = 0.5f;
    turret->gunRootInited = true;
    world_.AdvanceFrames(1);
    // The camera has to be in place before Pixel is called, because the pixel is only right for
    // the pose it was computed from.
    camera_->transform().SetPosition({0, 10, 0});
    camera_->transform().LookAt(Vector3(0, 0, 10));

    // The ground's top is at -1 + 0.5 = -0.5. The ray to that point enters the tank box first, at
    // about y = 0.55 on its near face, so a result on the ground shows that the tank was ignored.
    // Adding the gun height of 0.5 gives y = 0.
    const Vector3 aim = game::CombatTTool::GetFireEndPosByTouchAndTurret(Pixel({0, -0.5f, 10}), *turret);
    ExpectNear(aim, Vector3(0, 0.0f, 10), 2e-2f);  // the ground point lifted by the gun's height
}

TEST(GameTools, NoMainCameraMeansNoHitAndAnError) {
    // Builds its own world instead of using ToolScene, whose SetUp would add a main camera.
    engine::World world;
    const testsupport::LogCapture log;
    EXPECT_FALSE(TTool::GetWorldHitByScreenPoint({10, 10}, true).collider);
    EXPECT_TRUE(log.Contains("没有主摄像机"));
    EXPECT_FALSE(TTool::IfHitUI({10, 10}, false));  // no event system either
    EXPECT_FALSE(game::CoreKit::TTool::IfHitUI({10, 10}));
}

TEST(GameTools, InterfaceHitsCanBeLimitedToTheUILayer) {
    engine::World world;
    world.CreateEntity("EventSystem")->AddComponent<engine::EventSystem>();
    engine::Entity* canvas = world.CreateEntity("UICanvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    // The anchored position counts from the middle of the canvas, (960, 540) on screen, so -400
    // puts the image's centre at x = 560. With a size of 100 it spans 510 to 610.
    auto image = [&](const char* name, engine::Vector2 at, const char* layer) {
        engine::Entity* e = world.CreateEntity(name, &canvas->transform());
        e->SetLayer(engine::LayerMask::NameToLayer(layer));
        auto* rt = e->AddComponent<engine::RectTransform>();
        rt->SetSizeDelta({100, 100});
        rt->SetAnchoredPosition(at);
        e->AddComponent<engine::Image>();
    };
    image("Button", {-400, 0}, "UI");          // around screen (560, 540)
    image("WorldLabel", {400, 0}, "Default");  // around screen (1360, 540)

    EXPECT_TRUE(TTool::IfHitUI({560, 540}, true));
    EXPECT_TRUE(TTool::IfHitUI({1360, 540}, false));
    // The same point as in the line above; only the layer limit turns the hit into a miss.
    EXPECT_FALSE(TTool::IfHitUI({1360, 540}, true));
    // The canvas itself carries no image, so a point clear of both images hits nothing.
    EXPECT_FALSE(TTool::IfHitUI({960, 900}, false));
    // This copy has no layer switch and counts the label on the Default layer too.
    EXPECT_TRUE(game::CoreKit::TTool::IfHitUI({1360, 540}));
    EXPECT_TRUE(game::CoreKit::TTool::IsPointerOverUIObject(*canvas->GetComponent<engine::Canvas>(), {560, 540}));
    EXPECT_FALSE(game::CoreKit::TTool::IsPointerOverUIObject(*canvas->GetComponent<engine::Canvas>(), {960, 900}));
}

TEST_F(ToolScene, AParabolaStopsAtTheFirstWallOrAt2Point4Seconds) {
    const Vector3 origin(0, 10, 0), velo(0, 0, 10);
    const testsupport::LogCapture log;
    // With no box in the scene the result is the position at 2.4 s: z = 24 and y = 10 - 19 * 2.4²
    // = -99.44.
    ExpectNear(TTool::GetParabolaLineHitPoint(origin, velo, kGravity, TTool::DefaultLayer()),
               TTool::GetParabolaPosition(origin, velo, kGravity, 2.4f));
    EXPECT_FALSE(log.Contains("抛物线检测："));

    Box("Wall", {0, 0, 5}, {20, 40, 0.2f}, "Default");  // met between 0.4 s and 0.6 s
    world_.AdvanceFrames(1);
    const Vector3 hit = TTool::GetParabolaLineHitPoint(origin, velo, kGravity, TTool::DefaultLayer());
    EXPECT_NEAR(hit.z, 4.9f, 1e-3f);
    // The path reaches the near face at z = 4.9 after 0.49 s. Counting 0.2 s steps from 0, that is
    // step 2.
    EXPECT_TRUE(log.Contains("抛物线检测：2"));
    EXPECT_FALSE(log.Contains("抛物线检测：1"));

    // At 1 unit per second the wall is reached after 4.9 s, when the point has fallen to about y =
    // -446; the wall ends at -20.
    const auto kit = game::CoreKit::TTool::GetParabolaLineHitPoint(origin, {0, 0, 1}, kGravity, TTool::DefaultLayer());
    EXPECT_FALSE(kit.collider);  // falls below the wall's foot within 20 s without touching it
    // Without gravity the point stays at y = 10, within the wall's height, and covers the 104.9
    // units to its near face. Stopping at 2.4 s would leave it at z = -76.
    const auto far = game::CoreKit::TTool::GetParabolaLineHitPoint({0, 10, -100}, velo, 0.0f, TTool::DefaultLayer());
    ASSERT_TRUE(far.collider);  // 10.5 s of flight: beyond the game copy's 2.4 s
    EXPECT_NEAR(far.point.z, 4.9f, 1e-3f);
}

TEST(GameTools, BallisticFormulas) {
    // a lob that peaks at h: vy = sqrt(2 G h), fall time 0 when h is below the target
    const Vector3 low = TTool::GetVelocityOfFixHeightParabola({4, 5, 0}, 2.0f, 100.0f, kGravity);
    EXPECT_NEAR(low.y, std::sqrt(2 * 38.0f * 2), 1e-4f);
    EXPECT_NEAR(low.x, 4.0f / (low.y / 38.0f), 1e-3f);
    // Covering 500 units in the 0.65 s of flight would need far more than 10, so the horizontal
    // speed is cut to 10. The heading keeps its 300 to 400 ratio and the vertical speed is left
    // alone.
    const Vector3 far = TTool::GetVelocityOfFixHeightParabola({300, 0, 400}, 2.0f, 10.0f, kGravity);
    EXPECT_NEAR(std::hypot(far.x, far.z), 10.0f, 1e-4f);
    EXPECT_NEAR(far.y, std::sqrt(2 * 38.0f * 2), 1e-4f);
    EXPECT_NEAR(far.x / far.z, 0.75f, 1e-4f);

    // the launch for a flight time lands on the end point then
    engine::World world;
    // GetParabolaStartVecPos has no gravity argument, so the engine's value must match the
    // kGravity handed to GetParabolaPosition.
    engine::Physics::SetGravity({0, kGravity, 0});
    const Vector3 start(1, 2, 3), end(7, -1, 11);
    // Worked out, v is (6 / 1.5, (-3 + 19 * 2.25) / 1.5, 8 / 1.5) = (4, 26.5, 5.33).
    const Vector3 v = TTool::GetParabolaStartVecPos(start, end, 1.5f);
    ExpectNear(TTool::GetParabolaPosition(start, v, kGravity, 1.5f), end, 1e-3f);
    EXPECT_NEAR(TTool::GetParabolaPositionTime(start, end, v), 1.5f, 1e-4f);

    // 45 degrees to a target 10 ahead on the level: v^2 = g d
    const float sqr = TTool::GetSqrSpeedOfParabolaTrajectory({10, 0, 0}, Vector3(1, 1, 0).normalized(), kGravity);
    EXPECT_NEAR(sqr, 380.0f, 1e-2f);
    // The target lies above the 45 degree launch line, so no speed can reach it. The formula gives
    // 38 * 100 / (10 - 20) = -380; a result of zero or less means there is no solution, and its
    // root must not be taken.
    EXPECT_LE(TTool::GetSqrSpeedOfParabolaTrajectory({10, 20, 0}, Vector3(1, 1, 0).normalized(), kGravity), 0.0f);

    // water bends a ray towards the normal; straight in stays straight
    ExpectNear(TTool::Refract({0, -1, 0}, {0, 1, 0}, 1.3333f), {0, -1, 0});
    // The incoming vector is not of unit length, yet the expected x is sin 45° / 1.3333 = 0.53, so
    // the helper has to normalise it.
    const Vector3 bent = TTool::Refract(Vector3(1, -1, 0), {0, 1, 0}, 1.3333f);
    EXPECT_NEAR(bent.x, std::sqrt(0.5f) / 1.3333f, 1e-4f);
    // An index of 0.5 would need a sine of 1.41, so no refracted ray exists and the result is NaN,
    // which callers have to expect.
    EXPECT_TRUE(std::isnan(TTool::Refract(Vector3(1, -1, 0), {0, 1, 0}, 0.5f).y));

    EXPECT_FLOAT_EQ(TTool::SmoothLerp01(0.5f), 0.5f);
    // 3 * 2² - 2 * 2³ = 12 - 16 = -4.
    EXPECT_FLOAT_EQ(TTool::SmoothLerp01(2.0f), -4.0f);  // not clamped
    // The limit applies to the eased value and not to t: -4 becomes 0, so a t of 2 gives the start
    // value 10 and not the end value 20.
    EXPECT_FLOAT_EQ(TTool::SmoothLerp(10, 20, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(TTool::SmoothLerp(10, 20, 0.25f), 11.5625f);
}

TEST(GameTools, RandomHelpersStayInTheirRanges) {
    // A fixed seed makes the 200 draws the same on each run.
    engine::Random::InitState(3);
    for (int i = 0; i < 200; ++i) {
        EXPECT_NEAR(TTool::GetRandomVector2().magnitude(), 1.0f, 1e-5f);
        // The second argument is the full width of the range, so 10 and 4 give 10 ± 2.
        const float f = TTool::GetRandomFloat(10.0f, 4.0f);
        EXPECT_GE(f, 8.0f);
        EXPECT_LE(f, 12.0f);
        const Vector3 p = TTool::GetRandomPos();
        EXPECT_GE(p.x, 121.0f);
        EXPECT_LE(p.x, 179.0f);
        EXPECT_EQ(p.y, 4.0f);
        EXPECT_GE(p.z, 135.0f);
        EXPECT_LE(p.z, 165.0f);
    }
}

TEST(GameTools, NamesLoseOnlyATrailingCloneMark) {
    EXPECT_EQ(TTool::StrRemoveClone("SS(Clone)"), "SS");
    // A copy of a copy carries the mark twice, and both are removed; a mark inside the name stays.
    EXPECT_EQ(TTool::StrRemoveClone("SS(Clone)(Clone)"), "SS");
    EXPECT_EQ(TTool::StrRemoveClone("A(Clone)B"), "A(Clone)B");
    EXPECT_EQ(TTool::StrRemoveClone("SS"), "SS");
}

TEST_F(ToolScene, HeightAndVolumeComeFromTheSolidColliders) {
    engine::Entity* root = world_.CreateEntity("Body");
    // Only x is scaled, so the heights below are unaffected while each volume doubles.
    root->transform().SetLocalScale({2, 1, 1});
    root->transform().SetPosition({0, 5, 0});
    EXPECT_FLOAT_EQ(TTool::GetMinHeightOfTransform(root->transform()), 5.0f);  // no collider: its own height

    auto* trigger = root->AddComponent<engine::BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetSize({1, 8, 1});  // bottom at 1, but a trigger only sets the start
    engine::Entity* hull = world_.CreateEntity("Hull", &root->transform());
    hull->transform().SetLocalPosition({0, 1, 0});
    hull->AddComponent<engine::BoxCollider>()->SetSize({1, 2, 3});  // bottom at 5
    engine::Entity* wheel = world_.CreateEntity("Wheel", &root->transform());
    wheel->transform().SetLocalPosition({0, -1, 0});
    wheel->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});  // bottom at 3.5
    // The root's own collider gives the starting minimum even as a trigger, and the solid boxes
    // can only lower it. Their bottoms, 5 and 3.5, are above 1, so 1 stands.
    EXPECT_NEAR(TTool::GetMinHeightOfTransform(root->transform()), 1.0f, 1e-4f);
    trigger->SetSize({1, 1, 1});  // bottom at 4.5, now above the wheel
    EXPECT_NEAR(TTool::GetMinHeightOfTransform(root->transform()), 3.5f, 1e-4f);

    // the root's scale for every solid box: 2 * (1*2*3) + 2 * 1
    EXPECT_NEAR(TTool::GetVolumn(root->transform()), 14.0f, 1e-4f);
    wheel->SetActive(false);
    EXPECT_NEAR(TTool::GetVolumn(root->transform()), 12.0f, 1e-4f);
}

TEST_F(WidgetList, CountZeroLeavesOneHiddenItem) {
    // The first cell is kept, though hidden, because a later call needs a pattern to clone from.
    TTool::RegularList(cells_, 0);
    world_.AdvanceFrames(1);
    ASSERT_EQ(cells_.size(), 1u);
    EXPECT_FALSE(cells_[0]->entity().activeSelf());
    EXPECT_EQ(ChildNames(), std::vector<std::string>{"Cell_0"});
}

TEST_F(WidgetList, ClonesOfThePatternAreAppendedAndNamedByIndex) {
    // The part before the underscore is kept and the number is replaced by the index, so Cell_7
    // becomes Cell_0 again.
    cells_[0]->entity().SetName("Cell_7");
    cells_[0]->SetSize({3, 1, 1});
    TTool::RegularList(cells_, 5);
    ASSERT_EQ(cells_.size(), 5u);
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"Cell_0", "Cell_1", "Cell_2", "Cell_3", "Cell_4"}));
    for (const auto& cell : cells_) {
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->entity().activeInHierarchy());
    }
    EXPECT_EQ(cells_[4]->size(), Vector3(3, 1, 1));  // a copy of the pattern, not of the last cell

    TTool::RegularList(cells_, 0);  // hidden
    world_.AdvanceFrames(1);
    // Growing from the hidden state has to switch the pattern back on, and its clone must not stay
    // hidden either.
    TTool::RegularList(cells_, 2);
    EXPECT_TRUE(cells_[0]->entity().activeSelf());
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"Cell_0", "Cell_1"}));
}

TEST_F(WidgetList, APatternWithoutAnUnderscoreGetsOne) {
    // Shrinks the vector only: the entities Cell_1 and Cell_2 stay under the parent and are
    // counted at the end.
    cells_.resize(1);
    cells_[0]->entity().SetName("Item");
    game::CoreKit::TTool::RegularList(cells_, 2);
    ASSERT_EQ(cells_.size(), 2u);
    EXPECT_EQ(cells_[0]->entity().name(), "Item_0");
    EXPECT_EQ(cells_[1]->entity().name(), "Item_1");

    game::CoreKit::TTool::RegularList(cells_, 1);
    // Item_0, Cell_1 and Cell_2 remain. No frame has passed since the call, so the removal cannot
    // wait for one.
    EXPECT_EQ(parent_->children().size(), 3u);  // the removed cell left its parent at once
}

TEST_F(WidgetList, AnEmptyListIsLoggedAtTheTestLevel) {
    std::vector<engine::Handle<engine::BoxCollider>> empty;
    const testsupport::LogCapture log;
    TTool::RegularList(empty, 3);
    game::CoreKit::TTool::RegularList(empty, 3);
    // One line from each copy, and the empty list is left as it was.
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.Contains("链表至少1个数值"));
    EXPECT_TRUE(empty.empty());

    game::DLoger::SetCurrentLevel(game::LogLevel::Module);
    TTool::RegularList(empty, 3);
    EXPECT_EQ(log.lines.size(), 2u);
    // The level is static and would carry over into later tests. The checks above are EXPECTs,
    // which do not leave the test, so this line is reached even when one fails.
    game::DLoger::SetCurrentLevel(game::LogLevel::Test);
}

TEST_F(ToolScene, ClonesTakeTheirNamesAndParents) {
    engine::Entity* root = world_.CreateEntity("Root");
    engine::Entity* original = world_.CreateEntity("Model");
    original->transform().SetLocalPosition({1, 2, 3});
    original->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});

    // The copy keeps its local position under the new parent and drops the clone mark, while the
    // CoreKit copy below keeps the mark.
    engine::Entity* exact = TTool::InstantiateAndSetRoot(*original, &root->transform());
    EXPECT_EQ(exact->name(), "Model");
    EXPECT_EQ(exact->parent(), root);
    EXPECT_EQ(exact->transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(exact->GetComponent<engine::BoxCollider>()->size(), Vector3(2, 2, 2));

    auto* kitCopy = game::CoreKit::TTool::InstantiateAndSetRoot(*original, &root->transform());
    EXPECT_EQ(kitCopy->name(), "Model(Clone)");

    auto* box = original->GetComponent<engine::BoxCollider>();
    // The cast picks the overload for a plain Object. It still clones the whole entity and returns
    // the matching component, but leaves the clone mark that the typed overload removes.
    engine::Object* anyCopy = TTool::InstantiateAndSetRoot(static_cast<engine::Object&>(*box), &root->transform());
    ASSERT_NE(dynamic_cast<engine::BoxCollider*>(anyCopy), nullptr);
    EXPECT_EQ(static_cast<engine::BoxCollider*>(anyCopy)->entity().name(), "Model(Clone)");

    auto* typed = TTool::InstantiateAndSetRoot(*box, &root->transform());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->entity().name(), "Model");
    EXPECT_EQ(typed->entity().parent(), root);

    auto* body = TTool::ForceGetComponent<engine::Rigidbody>(*original);
    // The first call had to add the body; the second must find that one and not add another.
    EXPECT_EQ(TTool::ForceGetComponent<engine::Rigidbody>(*original), body);
    TTool::ActivateComponents<engine::BoxCollider>(*root, false);
    EXPECT_FALSE(exact->GetComponent<engine::BoxCollider>()->enabled());
    // The original is not under root, so switching off the colliders below root does not reach it.
    EXPECT_TRUE(box->enabled());
}

TEST_F(ToolScene, ATankModelKeepsOnlyItsMeshes) {
    const testsupport::TempDir resources;
    // The child has a collider of its own, so the test also covers stripping below the top entity.
    resources.Write("0Tanks/T30.prefab", R"({"name": "T30", "components": [
        {"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "MeshFilter"}, {"type": "MeshRenderer"}],
        "children": [{"name": "Turret", "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer"}]}]})");
    engine::Resources::SetRoot(resources.path());
    engine::Entity* model = TTool::InstantiateTankModel(game::TankType::T30);
    // The resource root is shared by the whole program. It is put back before the first ASSERT,
    // which could otherwise leave the test with the temporary folder still set.
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);

    ASSERT_NE(model, nullptr);
    // Four components are listed and two are removed; the transform, which the prefab does not
    // list, makes three.
    EXPECT_EQ(model->components().size(), 3u);  // transform, filter, renderer
    EXPECT_NE(model->GetComponent<engine::MeshFilter>(), nullptr);
    EXPECT_EQ(model->GetComponentInChildren<engine::Collider>(), nullptr);
    EXPECT_EQ(model->GetComponentInChildren<engine::Rigidbody>(), nullptr);
    EXPECT_NE(model->FindChild("Turret")->GetComponent<engine::MeshRenderer>(), nullptr);

    const testsupport::LogCapture log;
    // A path that cannot be loaded gives null and a log line naming the path, so callers must
    // check the result.
    EXPECT_EQ(TTool::InstantiateResourceAndSetRoot("0Tanks/Missing", nullptr), nullptr);
    EXPECT_TRUE(log.Contains("Can't load from path:0Tanks/Missing"));
}
