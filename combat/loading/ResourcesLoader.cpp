/*
 * Loads the game's templates and music in one coroutine, one asset at a time, and files them in
 * the shared stores of SourcesLoader. The order is the selected tank, the weapons, the other
 * tanks, the music, the effects and the promotions; the stages from weapons to effects each end by
 * setting a flag and raising an event. A missing tank, track or promotion is logged and passed
 * over. A refused weapon, a missing effect list, or a missing or duplicate effect ends the
 * routine, so the later stages do not run and their flags are not set here.
 */
#include "combat/loading/ResourcesLoader.h"

#include <memory>

#include "combat/weapons/NetTankShellManager.h"
#include "vocab/EnumText.h"
#include "engine/core/WorldLocal.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/DLoger.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/ResLoader.h"
#include "framework/tools/ResourcePath.h"

namespace game {
namespace {

// Position of E5 in the tank enumeration: the home music follows it.
constexpr size_t HOME_MUSIC_AFTER_TANK = 4;

// done also turns true when the load failed; asset then holds an empty id, so a waiter does not
// hang on a missing file.
struct PendingLoad {
    bool done = false;
    engine::ObjectId asset;
};

template <typename T>
std::shared_ptr<PendingLoad> StartLoad(const std::string& path) {
    // Shared by the loader's callback and the waiting coroutine, so it lives until both have let
    // go, whichever ends first.
    auto pending = std::make_shared<PendingLoad>();
    ResLoader::CurrentLoader().LoadResAsync(path, AssetTypeOf<T>(), [pending](engine::Object* o) {
        // The asset is stored before done is set, because the waiter reads it as soon as done is
        // true.
        pending->asset = o ? o->objectId() : engine::ObjectId{};
        pending->done = true;
    });
    return pending;
}

template <typename T>
T* Loaded(const PendingLoad& p) {
    // Gives null both for a failed load and for an asset of another type, so callers need a single
    // test.
    return dynamic_cast<T*>(engine::ObjectTable::Resolve(p.asset));
}

engine::WaitUntil Finished(const std::shared_ptr<PendingLoad>& p) {
    return engine::WaitUntil{[p] { return p->done; }};
}

std::string TankPath(TankType type) { return ResourcePath::TankRoot + std::string(EnumName(type)); }

void AddTank(TankType type, engine::EntityTemplate* tmpl) {
    // Stored before the event is raised, so a handler already finds the entry. A missing template
    // still gets its null entry and its event, and handlers must accept null.
    SourcesLoader::dicTanks()[type] = tmpl;
    // tolerated: the slot stays empty and the battle code skips that tank
    if (!tmpl)
        if (const auto& log = DLoger::Warning()) log->L("坦克模板缺失：" + TankPath(type));
    SourcesLoader::onTankLoaded().Invoke(tmpl);
}

void AddClip(const std::string& path, engine::AudioClip* clip) {
    // A missing track is left out rather than handed to the music player as a hole.
    if (!clip) {
        DLoger::LError("背景音乐缺失：" + path);
        return;
    }
    SourcesLoader::audioClips().push_back(clip);
    SourcesLoader::onAudioClipLoaded().Invoke(clip);
}

// The effect list's lines, at line feeds and carriage returns, empty ones dropped.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            // A moved-from string has no specified content, hence the clear that follows. A line
            // feed after a carriage return meets an empty line and adds nothing: "a\r\nb" gives
            // "a" and "b".
            if (!line.empty()) lines.push_back(std::move(line));
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace

std::vector<engine::Handle<engine::EntityTemplate>>& ResourcesLoader::os() {
    using Kept = std::vector<engine::Handle<engine::EntityTemplate>>;
    return engine::WorldLocal<Kept, struct PromotionTemplatesTag>::Current();
}

const std::array<std::string, 4>& ResourcesLoader::PromotionPaths() {
    // Built on the first call, not at program start, so the path strings it copies are read only
    // then.
    static const std::array<std::string, 4> paths{ResourcePath::aegisTankPro, ResourcePath::puppetTankPro,
                                                  ResourcePath::cubeCardPro, ResourcePath::noAdsCardpro};
    return paths;
}

void ResourcesLoader::LoadOnClient() { StartCoroutine(LoadObjects()); }

engine::Routine ResourcesLoader::LoadObjects() {
    // 1. the selected tank
    const TankType selected = LocalDBCtrl::GetSelectedTankType();
    {
        auto p = StartLoad<engine::EntityTemplate>(TankPath(selected));
        co_await Finished(p);
        AddTank(selected, Loaded<engine::EntityTemplate>(*p));
    }

    // 2. every weapon, family by family
    for (WeaponType w : NetTankShellManager::WeaponTypes()) {
        for (const std::string& path : NetTankShellManager::GetWeaponTypePathes(w)) {
            auto p = StartLoad<engine::EntityTemplate>(path);
            co_await Finished(p);
            // A refused shell stops everything after it, including the other tanks and the music.
            if (!AddShellTemplate(path, Loaded<engine::EntityTemplate>(*p))) co_return;
        }
    }
    // The flag goes first, so a handler of the event that checks it finds it set. The later stages
    // keep the same order.
    SetAllShellsLoaded(true);
    onAllShellsLoaded().Invoke();

    // 3. the other tanks
    const bool musicOn = LocalDBCtrl::GetBGMusicOpen();
    const auto tanks = EnumMembers<TankType>();
    for (size_t i = 0; i < tanks.size(); ++i) {
        const TankType type = tanks[i].value;
        // Already loaded in step 1. When the selected tank is the one at index 4, this also skips
        // the home music below, and step 4 makes up for it.
        if (type == selected) continue;
        auto p = StartLoad<engine::EntityTemplate>(TankPath(type));
        co_await Finished(p);
        AddTank(type, Loaded<engine::EntityTemplate>(*p));
        if (i == HOME_MUSIC_AFTER_TANK && musicOn) {
            auto home = StartLoad<engine::AudioClip>(ResourcePath::homeSound);
            co_await Finished(home);
            AddClip(ResourcePath::homeSound, Loaded<engine::AudioClip>(*home));
        }
    }
    SetAllTanksLoaded(true);
    onAllTanksLoaded().Invoke();

    // 4. the music, home first
    if (audioClips().empty()) {
        auto home = StartLoad<engine::AudioClip>(ResourcePath::homeSound);
        co_await Finished(home);
        AddClip(ResourcePath::homeSound, Loaded<engine::AudioClip>(*home));
    }
    for (int track = 1; track <= 3; ++track) {
        const std::string path = ResourcePath::gameSoundRoot + std::to_string(track);
        auto p = StartLoad<engine::AudioClip>(path);
        co_await Finished(p);
        AddClip(path, Loaded<engine::AudioClip>(*p));
    }
    SetAllBGSoundsLoaded(true);
    onAllBGSoundsLoaded().Invoke();

    // 5. the effects of the list
    const auto* list = ResLoader::Load<engine::TextAsset>(FX_PATH_TEXT);
    if (!list) {
        DLoger::LError("特效列表缺失：" + FX_PATH_TEXT);
        co_return;
    }
    for (const std::string& path : SplitLines(list->text())) {
        auto p = StartLoad<engine::EntityTemplate>(path);
        co_await Finished(p);
        auto* fx = Loaded<engine::EntityTemplate>(*p);
        if (!fx) {
            DLoger::LError("特效模板缺失：" + path);
            co_return;
        }
        // The key is the template's name, not its path, so two paths whose templates share a name
        // clash. The first stays in the store and the routine ends.
        if (!dicFX().emplace(fx->name(), fx).second) {
            DLoger::LError("特效模板重复：" + fx->name() + "（" + path + "）");
            co_return;
        }
    }
    SetAllFXesLoaded(true);
    onAllFXesLoaded().Invoke();

    // 6. the promotions
    for (const std::string& path : PromotionPaths()) {
        auto p = StartLoad<engine::EntityTemplate>(path);
        co_await Finished(p);
        // Missing ones leave no gap, so positions in os() can differ from those in
        // PromotionPaths(): without the second, the third sits at index 1.
        if (auto* promotion = Loaded<engine::EntityTemplate>(*p)) os().push_back(promotion);
        else DLoger::LError("推广模板缺失：" + path);
    }
}

void RegisterResourcesLoaderTypes() { engine::ComponentRegistry::Register<ResourcesLoader>("ResourcesLoader"); }

}  // namespace game
