// The background music: the home music in the home scene and a battle track
// in battle scenes, from clips the preloader had before the scene started or
// hands over while it runs, and silence while music is switched off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/loading/SourcesLoader.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/LocalDBCtrl.h"
#include "presentation/audio/BGMusicController.h"
#include "support/TempDir.h"

namespace game {
namespace {

TEST(BGMusic, TheScenesMusicPlaysFromPreloadedOrArrivingClipsWhileMusicIsOn) {
    struct Case {
        const char* scene;
        bool musicOn;
        bool preloaded;       // all four clips were in before the scene started
        const char* playing;  // "" for silence, "Game" for any battle track
    };
    const Case cases[] = {
        {"1Home", true, true, "Home"},         {"1Home", true, false, "Home"}, {"Game_SA_E1_1", true, true, "Game"},
        {"Game_SA_E1_1", true, false, "Game"},  // the home music arrives first and is kept for home
        {"Game_OL_3", true, true, "Game"},     {"1Home", false, true, ""},
    };
    testsupport::TempDir data;
    testsupport::TempDir root;
    engine::Application::SetPersistentDataPath(data.path().string());
    engine::PlayerPrefs::Reload();
    for (const Case& c : cases) root.Write(std::string("Scenes/") + c.scene + ".scene", R"({ "entities": [] })");
    engine::Resources::SetRoot(root.path());

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.preloaded ? " preloaded" : " arriving") + (c.musicOn ? "" : " off"));
        engine::World world;
        engine::WorldScope scope(world);
        ASSERT_TRUE(engine::SceneManager::LoadScene(c.scene));
        LocalDBCtrl::SetBGMusicOpen(c.musicOn);
        SourcesLoader::ResetCaches();
        std::vector<engine::AudioClip*> clips;
        for (const char* name : {"Home", "Game1", "Game2", "Game3"})
            clips.push_back(engine::AudioClip::Create(name, 44100 * 60, 2, 44100));
        if (c.preloaded)
            for (auto* clip : clips) SourcesLoader::audioClips().push_back(clip);

        auto* music = world.CreateEntity("Music")->AddComponent<BGMusicController>();
        world.AdvanceFrames(1);
        if (!c.preloaded)
            for (auto* clip : clips) SourcesLoader::onAudioClipLoaded().Invoke(clip);
        world.AdvanceFrames(1);

        EXPECT_EQ(music->homeSceneClip.get(), clips[0]);
        ASSERT_EQ(music->gameSceneClips.size(), 3u);
        EXPECT_EQ(music->gameSceneClips[0].get(), clips[1]);
        const std::string playing = music->playing() ? music->playing()->name() : "";
        EXPECT_EQ(playing.substr(0, std::string(c.playing).size()), c.playing);
    }
    SourcesLoader::ResetCaches();
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    engine::Application::SetPersistentDataPath("");
    engine::PlayerPrefs::Reload();
}

}  // namespace
}  // namespace game
