// The template preloader: the order of its loads, one at a time, with each
// group's flag and event once; a missing tank as a null entry; the failures
// that stop it; the battle server's synchronous preload; weapon templates on
// demand.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "combat/loading/ResourcesLoader.h"
#include "combat/weapons/NetTankShellManager.h"
#include "vocab/EnumText.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/core/ModuleRoot.h"
#include "framework/tools/ResLoader.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace game {
namespace {

// What the loader asked for and what it announced, in one sequence.
struct Trace {
    std::vector<std::string> lines;
    int inFlight = 0;
    int maxInFlight = 0;
};

// The engine's loader, recording each request.
class RecordingLoader : public ResLoader {
public:
    explicit RecordingLoader(std::shared_ptr<Trace> trace) : trace_(std::move(trace)) {}
    engine::Object* LoadRes(std::string_view path, const AssetType& type) override {
        trace_->lines.push_back("sync " + std::string(path));
        return inner_.LoadRes(path, type);
    }
    void LoadResAsync(std::string_view path, const AssetType& type, std::function<void(engine::Object*)> cb) override {
        trace_->lines.emplace_back(path);
        trace_->maxInFlight = std::max(trace_->maxInFlight, ++trace_->inFlight);
        inner_.LoadResAsync(path, type, [trace = trace_, cb = std::move(cb)](engine::Object* o) {
            --trace->inFlight;
            cb(o);
        });
    }

private:
    std::shared_ptr<Trace> trace_;
    CoreKit::ResourcesLoader inner_;
};

const std::vector<std::string> kEffects = {"2FX/TankShellExplosionFX_0", "2FX/TankShellTrailFX_0"};

std::string Prefab(std::string_view name) { return R"({"name": ")" + std::string(name) + R"("})"; }

// A resource root with every template the loader asks for, but the tank E3.
class Preloader : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(data_.path().string());
        engine::PlayerPrefs::Reload();
        for (const auto& m : EnumMembers<TankType>())
            if (m.value != kMissingTank) root_.Write("0Tanks/" + std::string(m.name) + ".prefab", Prefab(m.name));
        for (WeaponType w : NetTankShellManager::WeaponTypes())
            for (const std::string& path : NetTankShellManager::GetWeaponTypePathes(w))
                root_.Write(path + ".prefab", Prefab(path.substr(path.rfind('/') + 1)));
        for (const char* clip : {"Home", "Game1", "Game2", "Game3"})
            root_.Write(std::string("6AudioSource/") + clip + ".clip", R"({"length": 1})");
        // carriage returns and empty lines are no entries
        root_.Write("Text/FXPath.txt", kEffects[0] + "\r\n\r\n" + kEffects[1] + "\n");
        for (const std::string& fx : kEffects) root_.Write(fx + ".prefab", Prefab(fx.substr(4)));
        for (const std::string& p : ResourcesLoader::PromotionPaths()) root_.Write(p + ".prefab", Prefab(p.substr(12)));
        root_.Write("System/Module.prefab", R"({"name": "Module", "components": [{"type": "ModuleRoot"}]})");
        engine::Resources::SetRoot(root_.path());

        SourcesLoader::ResetCaches();
        ResourcesLoader::os().clear();
        ModuleRoot::Singleton();  // the loads' host, before the recording starts
        ResLoader::SetLoadMode(std::make_unique<RecordingLoader>(trace_));
        subs_.push_back(SourcesLoader::onTankLoaded().Subscribe(
            [this](engine::EntityTemplate* t) { trace_->lines.push_back("tank " + (t ? t->name() : "null")); }));
        subs_.push_back(SourcesLoader::onAudioClipLoaded().Subscribe(
            [this](engine::AudioClip* c) { trace_->lines.push_back("clip " + c->name()); }));
        const auto event = [this](std::string text) { return [this, text] { trace_->lines.push_back(text); }; };
        subs_.push_back(SourcesLoader::onAllShellsLoaded().Subscribe(event("all shells")));
        subs_.push_back(SourcesLoader::onAllTanksLoaded().Subscribe(event("all tanks")));
        subs_.push_back(SourcesLoader::onAllBGSoundsLoaded().Subscribe(event("all music")));
        subs_.push_back(SourcesLoader::onAllFXesLoaded().Subscribe(event("all effects")));
    }
    void TearDown() override {
        ResLoader::SetLoadMode(std::make_unique<CoreKit::ResourcesLoader>());
        SourcesLoader::ResetCaches();
        ResourcesLoader::os().clear();
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        engine::Application::SetPersistentDataPath("");
        engine::PlayerPrefs::Reload();  // the settings written here stay with this test
    }

    // Starts a loader and runs frames until nothing more is asked for.
    engine::Handle<engine::Entity> RunLoader() {
        engine::Handle<engine::Entity> loader = world_.CreateEntity("Loader");
        loader->AddComponent<ResourcesLoader>();
        size_t seen = 0;
        for (int idle = 0; idle < 10;) {
            world_.AdvanceFrames(1);
            idle = trace_->lines.size() == seen ? idle + 1 : 0;
            seen = trace_->lines.size();
        }
        return loader;
    }

    static constexpr TankType kMissingTank = TankType::E3;
    testsupport::TempDir data_;
    testsupport::TempDir root_;
    engine::World world_;
    engine::WorldScope scope_{world_};
    std::shared_ptr<Trace> trace_ = std::make_shared<Trace>();
    std::vector<engine::Subscription> subs_;
};

// The whole sequence for a selected tank and the music switch.
std::vector<std::string> ExpectedTrace(TankType selected, bool musicOn) {
    const auto tankLines = [](std::vector<std::string>& out, TankType t) {
        out.push_back("0Tanks/" + std::string(EnumName(t)));
        out.push_back(t == TankType::E3 ? "tank null" : "tank " + std::string(EnumName(t)));
    };
    std::vector<std::string> out;
    tankLines(out, selected);
    for (WeaponType w : NetTankShellManager::WeaponTypes())
        for (const std::string& path : NetTankShellManager::GetWeaponTypePathes(w)) out.push_back(path);
    out.push_back("all shells");
    bool home = false;
    const auto tanks = EnumMembers<TankType>();
    for (size_t i = 0; i < tanks.size(); ++i) {
        if (tanks[i].value == selected) continue;
        tankLines(out, tanks[i].value);
        if (i == 4 && musicOn) {
            out.insert(out.end(), {"6AudioSource/Home", "clip Home"});
            home = true;
        }
    }
    out.push_back("all tanks");
    if (!home) out.insert(out.end(), {"6AudioSource/Home", "clip Home"});
    for (const char* track : {"Game1", "Game2", "Game3"})
        out.insert(out.end(), {std::string("6AudioSource/") + track, std::string("clip ") + track});
    out.push_back("all music");
    out.push_back("sync Text/FXPath");
    out.insert(out.end(), kEffects.begin(), kEffects.end());
    out.push_back("all effects");
    out.insert(out.end(), {"12Promotion/AegisTankPro", "12Promotion/PuppetTankPro", "12Promotion/CubeCardPro",
                           "12Promotion/NoAdsCardpro"});
    return out;
}

TEST_F(Preloader, LoadsEveryGroupInOrderOneAtATimeAndAnnouncesEachOnce) {
    struct Case {
        TankType selected;
        bool musicOn;
    };
    // E5 is the fifth tank type: chosen first, it leaves the home music to the music group.
    for (const Case c : {Case{TankType::T1, true}, Case{TankType::E5, true}, Case{TankType::E1, false}}) {
        SCOPED_TRACE(std::string(EnumName(c.selected)) + (c.musicOn ? " music on" : " music off"));
        LocalDBCtrl::SetSelectedTankType(c.selected);
        LocalDBCtrl::SetBGMusicOpen(c.musicOn);
        SourcesLoader::ResetCaches();
        ResourcesLoader::os().clear();
        trace_->lines.clear();

        RunLoader();

        EXPECT_EQ(trace_->lines, ExpectedTrace(c.selected, c.musicOn));
        EXPECT_EQ(trace_->maxInFlight, 1);
        EXPECT_TRUE(SourcesLoader::AllTanksLoaded());
        EXPECT_TRUE(SourcesLoader::AllShellsLoaded());
        EXPECT_TRUE(SourcesLoader::AllBGSoundsLoaded());
        EXPECT_TRUE(SourcesLoader::AllFXesLoaded());
        ASSERT_EQ(SourcesLoader::audioClips().size(), 4u);
        EXPECT_EQ(SourcesLoader::audioClips()[0]->name(), "Home");
        EXPECT_EQ(SourcesLoader::audioClips()[3]->name(), "Game3");
        EXPECT_EQ(SourcesLoader::dicTanks().size(), EnumMembers<TankType>().size());
        ASSERT_TRUE(SourcesLoader::dicTanks().contains(kMissingTank));
        EXPECT_FALSE(SourcesLoader::dicTanks().at(kMissingTank));
        EXPECT_EQ(SourcesLoader::dicShells().at(ExplosionObjectType::SS)->name(), "SS");
        EXPECT_EQ(SourcesLoader::dicShells().size(), EnumMembers<ExplosionObjectType>().size());
        EXPECT_EQ((std::set<std::string>{"TankShellExplosionFX_0", "TankShellTrailFX_0"}), [] {
            std::set<std::string> keys;
            for (const auto& [k, v] : SourcesLoader::dicFX()) keys.insert(k);
            return keys;
        }());
        EXPECT_EQ(ResourcesLoader::os().size(), 4u);
    }
}

TEST_F(Preloader, ALoaderStartedAgainLeavesTheCachesAloneAndRemovesItself) {
    const auto first = RunLoader();
    const size_t loads = trace_->lines.size();
    const auto second = RunLoader();  // the start scene opened again
    EXPECT_EQ(trace_->lines.size(), loads);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

TEST_F(Preloader, AMissingWeaponOrEffectStopsTheLoadingAndLeavesLaterGroupsUnloaded) {
    struct Case {
        const char* name;
        std::string removed;      // file taken from the resource root
        std::string lastRequest;  // the request the loading stops at
        bool shells, tanks, music;
        const char* error;
    };
    const Case cases[] = {
        {"weapon", "1ExplosionObjects/3BallisticMissileType/HE_BM.prefab",
         "1ExplosionObjects/3BallisticMissileType/HE_BM", false, false, false,
         "武器模板缺失：1ExplosionObjects/3BallisticMissileType/HE_BM"},
        {"effect list", "Text/FXPath.txt", "sync Text/FXPath", true, true, true, "特效列表缺失：Text/FXPath"},
        {"effect", kEffects[1] + ".prefab", kEffects[1], true, true, true, "特效模板缺失：2FX/TankShellTrailFX_0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(root_.path() / c.removed);
        engine::Resources::SetRoot(root_.path());
        SourcesLoader::ResetCaches();
        ResourcesLoader::os().clear();
        trace_->lines.clear();
        testsupport::LogCapture log;

        RunLoader();

        ASSERT_FALSE(trace_->lines.empty());
        EXPECT_EQ(trace_->lines.back(), c.lastRequest);
        EXPECT_EQ(SourcesLoader::AllShellsLoaded(), c.shells);
        EXPECT_EQ(SourcesLoader::AllTanksLoaded(), c.tanks);
        EXPECT_EQ(SourcesLoader::AllBGSoundsLoaded(), c.music);
        EXPECT_FALSE(SourcesLoader::AllFXesLoaded());
        EXPECT_TRUE(ResourcesLoader::os().empty());
        EXPECT_TRUE(log.Contains(c.error));
        root_.Write(c.removed, c.removed == "Text/FXPath.txt"
                                   ? kEffects[0] + "\n" + kEffects[1]
                                   : Prefab(c.lastRequest.substr(c.lastRequest.rfind('/') + 1)));
    }
}

TEST_F(Preloader, TheServerPreloadTakesTanksAndWeaponsAtOnceAndNothingElse) {
    SourcesLoader::LoadOnServer();

    EXPECT_TRUE(SourcesLoader::AllTanksLoaded());
    EXPECT_TRUE(SourcesLoader::AllShellsLoaded());
    EXPECT_FALSE(SourcesLoader::AllBGSoundsLoaded());
    EXPECT_FALSE(SourcesLoader::AllFXesLoaded());
    EXPECT_FALSE(SourcesLoader::dicTanks().at(kMissingTank));
    EXPECT_EQ(SourcesLoader::dicTanks().at(TankType::KongFuTank)->name(), "KongFuTank");
    EXPECT_EQ(SourcesLoader::dicShells().size(), EnumMembers<ExplosionObjectType>().size());
    ASSERT_GE(trace_->lines.size(), 2u);
    EXPECT_EQ(trace_->lines.front(), "sync 0Tanks/E1");
    EXPECT_EQ(trace_->lines[EnumMembers<TankType>().size()], "all tanks");
    EXPECT_EQ(trace_->lines.back(), "all shells");
}

TEST_F(Preloader, AnUncachedWeaponIsFetchedFromItsPathAtEachRequest) {
    engine::EntityTemplate* fetched = SourcesLoader::FetchTemplate(ExplosionObjectType::SL);
    ASSERT_NE(fetched, nullptr);
    EXPECT_EQ(fetched->name(), "SL");
    SourcesLoader::FetchTemplate(ExplosionObjectType::SL);
    EXPECT_EQ(trace_->lines, std::vector<std::string>(2, "sync 1ExplosionObjects/5LaserType/SL"));
    EXPECT_TRUE(SourcesLoader::dicShells().empty());

    SourcesLoader::dicShells()[ExplosionObjectType::SL] = fetched;
    trace_->lines.clear();
    EXPECT_EQ(SourcesLoader::FetchTemplate(ExplosionObjectType::SL), fetched);
    EXPECT_TRUE(trace_->lines.empty());

    EXPECT_EQ(SourcesLoader::FetchTemplate(static_cast<ExplosionObjectType>(5999)), nullptr);
}

}  // namespace
}  // namespace game
