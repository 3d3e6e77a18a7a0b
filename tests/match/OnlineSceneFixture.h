#pragma once
// A bare world whose active scene is named as an online battle map (an
// empty scene of that name), with the shipped resources for templates.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "support/TempDir.h"

namespace game {

class OnlineScene : public ::testing::Test {
protected:
    void SetUp() override {
        resources.Write("Scenes/Game_OL_1.scene", R"({ "entities": [] })");
        engine::Resources::SetRoot(resources.path());
        ASSERT_TRUE(engine::SceneManager::LoadScene("Game_OL_1"));
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    }
    void TearDown() override { engine::Resources::SetRoot(GAME_RESOURCE_ROOT); }

    engine::World world;
    engine::WorldScope scope{world};
    testsupport::TempDir resources;
};

}  // namespace game
