// The background music, the device's sound switches and the engine sound of
// the player's own tank.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/bodies/BaseTankBody.h"
#include "combat/loading/SourcesLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "framework/core/BaseAppController.h"
#include "framework/core/LocalDBCtrl.h"
#include "presentation/NamedScenes.h"
#include "presentation/audio/BGMusicController.h"
#include "presentation/audio/EngineSound.h"
#include "presentation/audio/RepeatSound.h"

namespace game {
namespace {

// A running game with the music controller of the whole run and four clips:
// the home clip and three one-second battle clips.
struct MusicRun {
    // One home scene and two battle scenes, so that a test can leave a battle and enter another.
    testsupport::NamedScenes scenes{{"1Home", "Game_SA_E1_1", "Game_OL_3"}};
    engine::World world;
    engine::WorldScope scope{world};
    std::vector<engine::AudioClip*> clips;
    BGMusicController* music = nullptr;

    // The order matters. The scene is loaded and the clips are listed before the controller
    // exists, because its first frame picks the music from both.
    explicit MusicRun(const char* firstScene = "1Home") {
        EXPECT_TRUE(scenes.Load(firstScene));
        // The clip list is static and holds plain pointers, so clips left by an earlier run must
        // be dropped before new ones are added.
        SourcesLoader::ResetCaches();
        // Thirty seconds is longer than any test here runs, so the home clip does not end by
        // itself. The battle clips last 44100 / 44100 = 1 s and do end.
        clips.push_back(engine::AudioClip::Create("Home", 44100 * 30, 2, 44100));
        for (const char* name : {"Game1", "Game2", "Game3"})
            clips.push_back(engine::AudioClip::Create(name, 44100, 2, 44100));
        for (auto* clip : clips) SourcesLoader::audioClips().push_back(clip);
        engine::Entity* e = world.CreateEntity("Music");
        // The controller must survive the scene loads in GoTo, as it keeps its place among the
        // battle clips from one battle to the next.
        engine::Object::DontDestroyOnLoad(e);
        music = e->AddComponent<BGMusicController>();
        world.AdvanceFrames(1);
    }
    // This body runs before the world goes, so the static list has let go of the clips by then.
    ~MusicRun() { SourcesLoader::ResetCaches(); }

    // Loading the scene is only half of the change: the controller is told of it by the event,
    // which is raised here by hand. A failed load leaves this method without raising the event,
    // but does not stop the calling test.
    void GoTo(const char* scene) {
        ASSERT_TRUE(scenes.Load(scene));
        BaseAppController::onSceneLoaded().Invoke();
    }
    std::string Playing() const { return music->playing() ? music->playing()->name() : ""; }
    // Runs frames until the clip changes (or 3 s pass).
    std::string NextClip() {
        const std::string now = Playing();
        // A moment with no clip playing does not count as a change, so the wait goes on over a gap
        // between two clips. If the time runs out, the caller gets the old name or an empty one,
        // and its comparison fails.
        for (int i = 0; i < 180 && (Playing() == now || Playing().empty()); ++i) world.AdvanceFrames(1);
        return Playing();
    }
};

TEST(Sound, AFreshDeviceStartsWithMusicAndSoundOnAtFullVolumeAndStoresTheKeys) {
    MusicRun run;
    // The test itself stores nothing, so these keys can only come from the controller's start.
    for (const char* key : {"BgMusicOpen", "strSoundOpen", "SoundVolume"}) EXPECT_TRUE(LocalDBCtrl::HasKey(key)) << key;
    EXPECT_EQ(LocalDBCtrl::GetInt("BgMusicOpen"), 1);
    EXPECT_EQ(LocalDBCtrl::GetInt("strSoundOpen"), 1);
    EXPECT_FLOAT_EQ(LocalDBCtrl::GetFloat("SoundVolume"), 1.0f);
    EXPECT_TRUE(BGMusicController::BGMusicIsPlaying());
    EXPECT_TRUE(BGMusicController::SoundIsPlaying());
    EXPECT_FLOAT_EQ(BGMusicController::Volume(), 1.0f);
    EXPECT_EQ(run.Playing(), "Home");
    EXPECT_EQ(run.music->state, BGMusicController::State::PlayingHomeBGM);
}

TEST(Sound, TheSoundSwitchPausesAllAudioAndLeavesTheMusicSwitchAlone) {
    MusicRun run;
    int soundEvents = 0;
    int musicEvents = 0;
    auto s1 = BGMusicController::OnSwitchSound().Subscribe([&](bool) { ++soundEvents; });
    auto s2 = BGMusicController::OnSwitchBGMusic().Subscribe([&](bool) { ++musicEvents; });

    BGMusicController::SetSoundIsPlaying(true);  // already on: nothing
    EXPECT_EQ(soundEvents, 0);

    BGMusicController::SetSoundIsPlaying(false);
    EXPECT_EQ(soundEvents, 1);
    EXPECT_TRUE(engine::AudioListener::pause());
    EXPECT_EQ(LocalDBCtrl::GetInt("strSoundOpen"), 0);
    EXPECT_EQ(LocalDBCtrl::GetInt("BgMusicOpen"), 1);
    // Read after the pause has begun. Thirty frames would move a playing source on by about half a
    // second.
    const float before = run.music->audioSource->time();
    run.world.AdvanceFrames(30);
    EXPECT_FLOAT_EQ(run.music->audioSource->time(), before) << "the music is held too";

    BGMusicController::SetSoundIsPlaying(true);
    EXPECT_FALSE(engine::AudioListener::pause());
    run.world.AdvanceFrames(30);
    EXPECT_GT(run.music->audioSource->time(), before);
    // Checked before the music switch is first used, which shows that neither change of the sound
    // switch raised a music event.
    EXPECT_EQ(musicEvents, 0);

    // The music switch stops the music source alone and is stored.
    BGMusicController::SetBGMusicIsPlaying(false);
    EXPECT_EQ(run.music->state, BGMusicController::State::Paused);
    EXPECT_EQ(run.Playing(), "");
    EXPECT_FALSE(engine::AudioListener::pause());
    EXPECT_EQ(LocalDBCtrl::GetInt("BgMusicOpen"), 0);
    BGMusicController::SetBGMusicIsPlaying(true);
    EXPECT_EQ(run.Playing(), "Home");
    EXPECT_EQ(musicEvents, 2);
}

TEST(Sound, BattleClipsFollowInTurnAcrossBattlesAndHomeMusicRestartsAtHome) {
    MusicRun run;
    run.GoTo("Game_SA_E1_1");
    EXPECT_EQ(run.Playing(), "Game1");
    EXPECT_EQ(run.music->state, BGMusicController::State::PlayingGameBGM);
    // The order of play is the order in which the clips were listed, and the home clip in the same
    // list is left out of the turn.
    EXPECT_EQ(run.NextClip(), "Game2");

    run.GoTo("1Home");
    EXPECT_EQ(run.Playing(), "Home");
    EXPECT_LT(run.music->audioSource->time(), 0.1f) << "home music starts from the start";

    run.GoTo("Game_OL_3");
    // The first battle had reached Game2 before it was left. Going home keeps that place, so the
    // next battle begins with Game2 and not with Game1.
    EXPECT_EQ(run.Playing(), "Game2") << "a second battle goes on from the clip reached";
    EXPECT_EQ(run.NextClip(), "Game3");
    EXPECT_EQ(run.NextClip(), "Game1") << "after the last, the first";
}

TEST(Sound, ASecondMusicControllerRemovesItselfAndTheFirstKeepsPlaying) {
    MusicRun run;
    engine::Entity* second = run.world.CreateEntity("Music2");
    second->AddComponent<BGMusicController>();
    run.world.AdvanceFrames(1);
    EXPECT_EQ(BGMusicController::instance(), run.music);
    // The whole entity of the second controller must be gone, not just its component.
    EXPECT_EQ(engine::Entity::Find("Music2"), nullptr);
    EXPECT_EQ(run.Playing(), "Home");
}

TEST(Sound, RepeatsOfOneSoundOverlapOnCopiesOfTheTemplate) {
    testsupport::NamedScenes scenes{{"Game_SA_E1_1"}};
    scenes.Write("6AudioSource/FX/Beep.clip", R"({"length": 1.0, "channels": 1, "frequency": 44100})");
    // With playOnAwake off, a new copy is silent until PlaySound starts it. The clip is named by
    // its resource path without the file ending.
    scenes.Write("Tmpl/Beep.prefab", R"({ "name": "Beep", "components": [
        { "type": "AudioSource", "playOnAwake": false, "clip": {"asset": "6AudioSource/FX/Beep"} } ] })");
    engine::World world;
    engine::WorldScope scope(world);
    auto* repeat = world.CreateEntity("Repeat")->AddComponent<RepeatSound>();
    repeat->soundTemplate = engine::Resources::Load<engine::EntityTemplate>("Tmpl/Beep");
    ASSERT_TRUE(repeat->soundTemplate);
    repeat->PlaySound();
    // Called within the same frame, while the first copy is still playing, so a second copy has to
    // be made.
    repeat->PlaySound();
    ASSERT_EQ(repeat->sounds.size(), 2u);
    EXPECT_EQ(repeat->sounds[1]->entity().name(), "Beep");
    // Seventy frames are about 1.17 s, longer than the clip of one second.
    world.AdvanceFrames(70);  // both have ended
    repeat->PlaySound();
    EXPECT_EQ(repeat->sounds.size(), 2u) << "an idle copy is taken again";
    EXPECT_TRUE(repeat->sounds[0]->isPlaying());
}

class EngineTestTank : public BaseTankBody {};

// A tank in a scene with an engine sound below it.
struct EngineRun {
    testsupport::NamedScenes scenes{{"Game_SA_E1_1", "1Home", "Game_OL_3"}};
    engine::World world;
    engine::WorldScope scope{world};
    EngineTestTank* tank = nullptr;
    engine::Entity* soundEntity = nullptr;
    EngineSound* sound = nullptr;

    // Who controls the tank is set before the first frame, because the engine sound then decides
    // whether it stays.
    EngineRun(const char* scene, bool byPlayer) {
        scenes.Write("6AudioSource/FX/TankEngine.clip", R"({"length": 2.0, "channels": 1, "frequency": 44100})");
        EXPECT_TRUE(scenes.Load(scene));
        engine::Entity* hull = world.CreateEntity("Tank");
        tank = hull->AddComponent<EngineTestTank>();
        tank->SetControledByPlayer(byPlayer);
        soundEntity = world.CreateEntity("EngineSound", &hull->transform());
        sound = soundEntity->AddComponent<EngineSound>();
        world.AdvanceFrames(1, 0.02);
    }
    // Only for runs in which the sound is kept, since it reads through the pointer without a
    // check.
    float pitch() const { return sound->engineSound->pitch; }
};

TEST(EngineSound, TopPitchGrowsWithSpeedBetweenItsBounds) {
    // A bare component without an entity is enough, because the top pitch follows from the speed
    // alone.
    EngineSound s;
    struct Case {
        float speed, top;
    };
    // Between speeds 3.5 and 6 the top pitch rises evenly from 1.2 to 1.4. Speed 4.75 lies
    // halfway, (4.75 - 3.5) / 2.5 = 0.5, which gives 1.2 + 0.5 * 0.2 = 1.3. Outside that range the
    // nearer bound holds.
    for (const Case c : {Case{3, 1.2f}, {3.5f, 1.2f}, {4.75f, 1.3f}, {6, 1.4f}, {7, 1.4f}}) {
        SCOPED_TRACE(c.speed);
        EXPECT_NEAR(s.TopPitchAt(c.speed), c.top, 1e-5f);
    }
}

TEST(EngineSound, PitchClimbsWhileDrivingAndFallsFromTopToLowestInUnderASecond) {
    EngineRun run("Game_SA_E1_1", true);
    ASSERT_TRUE(run.sound->engineSound);
    EXPECT_TRUE(run.sound->engineSound->isPlaying());
    EXPECT_NEAR(run.pitch(), 0.6f, 1e-5f);
    // 48 steps of 0.02 s driving: 0.96 s from 0.6 up to the top of 1.2.
    for (int i = 0; i < 47; ++i) {
        // The move event has to come before each step, as a step without it lets the pitch fall.
        // An even climb of 0.6 in 48 steps is 0.0125 a step, so 47 steps reach 1.1875 and the next
        // one reaches 1.2.
        run.tank->onMove.Invoke({0, 1}, true);
        run.world.AdvanceFrames(1, 0.02);
    }
    EXPECT_LT(run.pitch(), 1.2f - 1e-4f);
    run.tank->onMove.Invoke({0, 1}, true);
    run.world.AdvanceFrames(1, 0.02);
    EXPECT_NEAR(run.pitch(), 1.2f, 1e-4f);
    run.tank->onMove.Invoke({0, 1}, true);
    run.world.AdvanceFrames(1, 0.02);
    EXPECT_NEAR(run.pitch(), 1.2f, 1e-4f) << "held at the top";

    // No move events now, so the pitch falls as fast as it rose: 47 steps leave it just above 0.6,
    // and one more brings it there.
    run.world.AdvanceFrames(47, 0.02);
    EXPECT_GT(run.pitch(), 0.6f + 1e-4f);
    run.world.AdvanceFrames(1, 0.02);
    EXPECT_NEAR(run.pitch(), 0.6f, 1e-4f);

    // A faster tank drives its pitch higher; a slower one is clamped back.
    run.tank->onSpeedChanged.Invoke(4.75f);
    // At the pace above, the way from 0.6 to 1.3 takes 56 steps, so 80 are more than enough.
    for (int i = 0; i < 80; ++i) {
        run.tank->onMove.Invoke({0, 1}, true);
        run.world.AdvanceFrames(1, 0.02);
    }
    EXPECT_NEAR(run.pitch(), 1.3f, 1e-4f);
    // The top for speed 3 is 1.2. The pitch has to drop there from 1.3 in a single step, although
    // the usual fall is far slower.
    run.tank->onSpeedChanged.Invoke(3.0f);
    run.tank->onMove.Invoke({0, 1}, true);
    run.world.AdvanceFrames(1, 0.02);
    EXPECT_NEAR(run.pitch(), 1.2f, 1e-4f);

    // No frame runs before the check, so the sound must stop within the event itself.
    run.tank->onDead.Invoke(DeadType{});
    EXPECT_FALSE(run.sound->engineSound->isPlaying());
}

TEST(EngineSound, OnlyThePlayersOwnTankInABattleKeepsIt) {
    struct Case {
        const char* scene;
        bool byPlayer;
        bool kept;
    };
    const Case cases[] = {
        {"Game_SA_E1_1", true, true},
        {"Game_SA_E1_1", false, false},  // an AI tank
        {"1Home", true, false},
        {"Game_OL_3", true, false},  // not the local player's object
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.byPlayer ? " player" : " ai"));
        EngineRun run(c.scene, c.byPlayer);
        // A further frame lets a removal take effect. The check then looks for the child by name,
        // because the run's own pointer to the sound may no longer be valid.
        run.world.AdvanceFrames(1, 0.02);
        EXPECT_EQ(run.tank->entity().FindChild("EngineSound") != nullptr, c.kept);
    }
}

}  // namespace
}  // namespace game
