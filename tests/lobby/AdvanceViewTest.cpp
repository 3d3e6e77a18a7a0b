/*
 * Drives AdvanceView against a camera rig and checks what presenting and closing a view does to
 * the camera's position, its blur and its field of view. A view with an anchor sends the camera
 * there, and its control and enable flags decide the effects. The tests present or close a view,
 * let a second of world time pass so the tweens finish, and then read the rig. The views of a test
 * share that rig, so what one leaves behind is where the next one starts.
 */
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "framework/ui/TBlur.h"
#include "framework/ui/TFov.h"
#include "framework/ui/TTransform.h"
#include "lobby/views/AdvanceView.h"
#include "presentation/camera/CameraController.h"

namespace game {
namespace {

using engine::Vector3;

// A lobby camera rig (pose tween, blur and field-of-view tweens) at the
// origin, and views with anchors of their own.
class AdvanceViewTest : public ::testing::Test {
protected:
    // The rig is switched on only when its components are in place, so one that looks for a
    // sibling at its start finds it. Blur begins disabled, so finding it enabled later must be a
    // view's doing.
    void SetUp() override {
        rig = world.CreateEntity("CameraRig");
        rig->SetActive(false);
        rig->AddComponent<TTransform>();
        blur = rig->AddComponent<engine::BlurEffect>();
        blur->SetEnabled(false);
        rig->AddComponent<TBlur>();
        fov = rig->AddComponent<TFov>();
        rig->AddComponent<CameraController>();
        rig->SetActive(true);
        world.AdvanceFrames(1);
    }

    // A null anchorAt leaves camTransform alone, for a view that must not move the camera. The
    // anchor is an entity of its own and not a child, so destroying the view leaves it in the
    // world.
    AdvanceView* View(const char* name, const Vector3* anchorAt) {
        engine::Entity* e = world.CreateEntity(name);
        e->SetActive(false);
        auto* view = e->AddComponent<AdvanceView>();
        if (anchorAt) {
            engine::Entity* anchor = world.CreateEntity(std::string(name) + "CamTrans");
            anchor->transform().SetPosition(*anchorAt);
            view->camTransform = &anchor->transform();
        }
        return view;
    }
    Vector3 CameraAt() const { return rig->transform().position(); }
    void Settle() { world.AdvanceSeconds(1.0f); }

    engine::World world;
    engine::Entity* rig = nullptr;
    engine::BlurEffect* blur = nullptr;
    TFov* fov = nullptr;
};

TEST_F(AdvanceViewTest, PresentingMovesTheCameraAndSwitchesItsEffectsClosingOnlySwitchesThem) {
    const Vector3 anchorPos(4, 2, -6);
    struct Case {
        const char* name;
        bool anchored, controlBlur, enableBlur, controlFOV, enableFOV, immediately;
        bool blurShown, fovShown;  // while the view is shown
    } cases[] = {
        {"anchor, no effects", true, false, false, false, false, false, false, false},
        {"anchor, blur and field of view on", true, true, true, true, true, false, true, true},
        {"anchor without animation", true, true, true, false, false, true, true, false},
        {"no anchor, blur on", false, true, true, false, false, false, true, false},
        {"effects controlled but off while shown", true, true, false, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing leaves the camera at the anchor, so it is put back by hand; otherwise the case
        // without an anchor would begin at the previous case's (4, 2, -6).
        rig->transform().SetPosition(Vector3::zero);
        AdvanceView* view = View("View", c.anchored ? &anchorPos : nullptr);
        view->controlBlur = c.controlBlur;
        view->enableBlur = c.enableBlur;
        view->controlFOV = c.controlFOV;
        view->enableFOV = c.enableFOV;
        auto present = [&](bool on) {
            if (c.immediately) {
                view->PresentViewImmediatly(on);
            } else {
                view->PresentView(on);
            }
            Settle();
        };

        present(true);
        EXPECT_EQ(CameraAt(), c.anchored ? anchorPos : Vector3::zero);
        EXPECT_EQ(blur->enabled(), c.blurShown);
        EXPECT_FLOAT_EQ(fov->percent, c.fovShown ? 1.0f : 0.0f);

        present(false);
        EXPECT_EQ(CameraAt(), c.anchored ? anchorPos : Vector3::zero) << "closing never moves the camera back";
        EXPECT_FALSE(blur->enabled());
        EXPECT_FLOAT_EQ(fov->percent, 0.0f);
        world.DestroyImmediate(&view->entity());
    }
}

TEST_F(AdvanceViewTest, TwoAnchoredViewsLeaveTheCameraAtTheSecond) {
    const Vector3 first(1, 0, 0), second(0, 3, -2);
    AdvanceView* a = View("First", &first);
    AdvanceView* b = View("Second", &second);
    // Both are presented with no time between them, so the second move has to win over one that
    // has barely begun.
    a->PresentView(true);
    b->PresentView(true);
    Settle();
    EXPECT_EQ(CameraAt(), second);
    a->PresentView(false);
    Settle();
    EXPECT_EQ(CameraAt(), second);
}

}  // namespace
}  // namespace game
