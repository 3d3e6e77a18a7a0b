// The editor's test play: a saved single-play map, the test button's alert,
// and on its confirmation the test scene playing that map on its own host,
// the player's tank on the entrance bridge's third spawn pose.
#include <gtest/gtest.h>

#include "combat/bodies/NetTankBody.h"
#include "combat/construct/BaseConstructBridge.h"
#include "combat/construct/ConstructGameSceneModule.h"
#include "combat/construct/ConstructRoot.h"
#include "combat/life/BaseCampObject.h"
#include "engine/core/Entity.h"
#include "engine/scene/SceneManager.h"
#include "framework/ui/AlertView.h"
#include "match/construct/NetConstructGameController.h"
#include "match/network/TankNetWorkManager.h"
#include "tests/editor/EditorTestSupport.h"

namespace game::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(ConstructTestPlay, TheTestButtonPlaysTheSavedMapWithThePlayersTankOnTheBridge) {
    EditorScene scene;
    auto* manager = engine::Entity::Create("TankNetworkManager")->AddComponent<TankNetWorkManager>();
    manager->SetNetworkPort(0);  // a free port for the test scene's host
    // ground from x 1 to 3, the entrance before it and the exit after it
    for (int x = 1; x <= 3; ++x) ASSERT_NE(scene.Place({x, 0, 0}, "21"), nullptr);
    ASSERT_NE(scene.Place({0, 0, 0}, "1"), nullptr);
    ASSERT_NE(scene.Place({4, 0, 0}, "2"), nullptr);
    scene.editor().UpdateOccupiedPosAndBound();
    scene.editor().SaveMapData();
    const std::string saved = scene.Stored();
    scene.editor().EnterTestScene();
    EXPECT_EQ(scene.AlertText(), ConstructDesignSceneModule::MSG_TEST_SINGLE_PLAY);
    AlertView::instance()->OnConfirmButtonClick();
    for (int i = 0; i < 600 && engine::SceneManager::GetActiveScene().name != "ConstructTestScene"; ++i)
        scene.world().AdvanceFrames(1, kFrame);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "ConstructTestScene");
    EXPECT_EQ(ConstructDesignSceneModule::Instance(scene.world()), nullptr) << "the editor is gone";

    NetConstructGameController* controller = NetConstructGameController::instance(scene.world());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->mapJson, saved);
    scene.world().AdvanceSeconds(1.2, kFrame);
    auto* player = dynamic_cast<NetTankBody*>(BaseCampObject::localCampObject(scene.world()));
    ASSERT_NE(player, nullptr);
    ConstructRoot* root = ConstructGameSceneModule::Instance(scene.world())->targetRoot.get();
    Construct_EntranceBridge* bridge = root->entranceBridge.get();
    ASSERT_NE(bridge, nullptr);
    const engine::Vector3 d = player->transform().position() - bridge->poses[2]->position();
    EXPECT_LT(d.magnitude(), 0.3f);
    scene.world().AdvanceSeconds(1.5, kFrame);
    EXPECT_TRUE(root->Ready);
    const engine::Vector3 e = root->FirstObjectOf("1")->transform().position() - bridge->transform().position();
    EXPECT_LT(e.magnitude(), 0.01f) << "the entrance ends on the bridge";
    manager->StopHost();
}

}  // namespace
}  // namespace game::testing
