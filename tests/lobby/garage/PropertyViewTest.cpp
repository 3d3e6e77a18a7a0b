/*
 * Drives a garage view through its open, close, tap and double-tap handlers and checks what that
 * does to a camera rig and to the entities the view lists for hiding. The fixture places the rig
 * first, then wires the view to a focus transform and runs one frame. The tests then call the
 * handlers directly, so frames and seconds pass only where a test advances them.
 */
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "lobby/garage/PropertyView.h"
#include "presentation/camera/CameraController.h"
#include "presentation/camera/GarageCamera.h"
#include "tests/lobby/garage/GarageFixture.h"

namespace game {
namespace {

// The property view beside a camera rig, with two interface entities that
// the viewing mode hides.
class PropertyViewTest : public test::GarageTest {
protected:
    void SetUp() override {
        GarageTest::SetUp();
        rig = Place<CameraController>("Rig");
        focus = world.CreateEntity("TankFocus");
        view = Place<PropertyView>("PropertyView");
        view->showTankFocusTrans = &focus->transform();
        for (const char* name : {"Panel", "Buttons"})
            view->viewModeNeedCloseUIs.emplace_back(world.CreateEntity(name, &view->transform()));
        // The focus and the interface list are set before this first frame, so start-up code that
        // runs in it finds them filled.
        world.AdvanceFrames(1);
    }
    // One inactive entity is enough for false, so a false result does not prove that both are
    // hidden.
    bool InterfaceShown() {
        for (const auto& e : view->viewModeNeedCloseUIs)
            if (!e->activeSelf()) return false;
        return true;
    }

    CameraController* rig = nullptr;
    engine::Entity* focus = nullptr;
    PropertyView* view = nullptr;
};

TEST_F(PropertyViewTest, TheCameraOrbitsTheTankFromTheEndOfTheOpeningUntilTheViewCloses) {
    EXPECT_FALSE(rig->entity().GetComponent<RotateZoomCameraX>()) << "nothing before the view opens";
    view->OnTweenFinished(true);
    auto* orbit = rig->entity().GetComponent<RotateZoomCameraX>();
    auto* zoom = rig->entity().GetComponent<PinchZoom>();
    ASSERT_TRUE(orbit && zoom);
    EXPECT_TRUE(orbit->enabled());
    EXPECT_TRUE(zoom->enabled());
    EXPECT_EQ(orbit->target.get(), &focus->transform());
    // Both component pointers are read again below, so closing has to disable the components and
    // leave them attached to the rig.
    view->PresentView(false);
    EXPECT_FALSE(orbit->enabled());
    EXPECT_FALSE(zoom->enabled());
    EXPECT_EQ(zoom->target.get(), &focus->transform()) << "off keeps the target";
}

TEST_F(PropertyViewTest, ViewingModeHidesTheInterfaceFromTheNextFrameUntilADoubleTap) {
    view->OnDoubleTap();
    EXPECT_TRUE(InterfaceShown()) << "no viewing mode yet";
    view->SetViewMode();
    EXPECT_EQ(alert->Text(), "进入观览模式，双击任意位置退出观览模式\n单机坦克变形");
    EXPECT_FALSE(InterfaceShown());
    view->OnSimpleTap();
    EXPECT_FALSE(view->waitForSimpleTap) << "the tap that pressed the button does not count";
    // The mode is asserted only after this frame; the tap above falls in the same frame as
    // SetViewMode and must leave no pending tap.
    world.AdvanceFrames(1);
    ASSERT_TRUE(view->viewMode);
    alert->Close();
    view->OnSimpleTap();
    EXPECT_FALSE(view->waitForSimpleTap) << "not while the alert is closing";
    world.AdvanceSeconds(1);
    view->OnSimpleTap();
    EXPECT_TRUE(view->waitForSimpleTap);
    view->OnDoubleTap();
    EXPECT_FALSE(view->viewMode);
    EXPECT_FALSE(view->waitForSimpleTap) << "a double tap drops the pending single tap";
    EXPECT_TRUE(InterfaceShown());
}

}  // namespace
}  // namespace game
