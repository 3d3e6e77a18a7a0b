/*
 * Keeps one set of preloaded templates, music clips and completion flags per world and hands out
 * references to them through static accessors. The first loader to start in a world claims the
 * work and runs LoadOnClient; LoadOnServer instead fills tanks and weapons in one blocking pass
 * and does not consult that claim. Each group it completes raises its flag before its event, so a
 * listener that tests the flag already sees it raised. Weapons enter the map through
 * AddShellTemplate, and FetchTemplate looks there before loading by path.
 */
#include "combat/loading/SourcesLoader.h"

#include "combat/weapons/NetTankShellManager.h"
#include "vocab/EnumText.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "framework/core/DLoger.h"
#include "framework/tools/ResLoader.h"
#include "framework/tools/ResourcePath.h"

namespace game {
namespace {

// ResetCaches assigns a default-built Caches, so a new field needs an initial value that means
// "nothing loaded yet".
struct Caches {
    std::map<TankType, SourcesLoader::TemplateRef> tanks;
    std::map<ExplosionObjectType, SourcesLoader::TemplateRef> shells;
    std::map<std::string, SourcesLoader::TemplateRef> fx;
    std::vector<engine::Handle<engine::AudioClip>> clips;
    bool allTanks = false;
    bool allShells = false;
    bool allFX = false;
    bool allBGSounds = false;
    // Says that a loader has begun, not that anything is complete; only ResetCaches lowers it
    // again.
    bool loadStarted = false;
};

// Apart from the caches, so that emptying the caches keeps the listeners.
struct Events {
    engine::Event<> allTanksLoaded;
    engine::Event<engine::EntityTemplate*> tankLoaded;
    engine::Event<> allShellsLoaded;
    engine::Event<> allFXesLoaded;
    engine::Event<> allBGSoundsLoaded;
    engine::Event<engine::AudioClip*> audioClipLoaded;
};

Caches& State() { return engine::WorldLocal<Caches>::Current(); }
Events& EventsOfWorld() { return engine::WorldLocal<Events>::Current(); }

}  // namespace

std::map<TankType, SourcesLoader::TemplateRef>& SourcesLoader::dicTanks() { return State().tanks; }
bool SourcesLoader::AllTanksLoaded() { return State().allTanks; }
void SourcesLoader::SetAllTanksLoaded(bool loaded) { State().allTanks = loaded; }
engine::Event<>& SourcesLoader::onAllTanksLoaded() { return EventsOfWorld().allTanksLoaded; }
engine::Event<engine::EntityTemplate*>& SourcesLoader::onTankLoaded() { return EventsOfWorld().tankLoaded; }

std::map<ExplosionObjectType, SourcesLoader::TemplateRef>& SourcesLoader::dicShells() { return State().shells; }
bool SourcesLoader::AllShellsLoaded() { return State().allShells; }
void SourcesLoader::SetAllShellsLoaded(bool loaded) { State().allShells = loaded; }
engine::Event<>& SourcesLoader::onAllShellsLoaded() { return EventsOfWorld().allShellsLoaded; }

std::map<std::string, SourcesLoader::TemplateRef>& SourcesLoader::dicFX() { return State().fx; }
bool SourcesLoader::AllFXesLoaded() { return State().allFX; }
void SourcesLoader::SetAllFXesLoaded(bool loaded) { State().allFX = loaded; }
engine::Event<>& SourcesLoader::onAllFXesLoaded() { return EventsOfWorld().allFXesLoaded; }

std::vector<engine::Handle<engine::AudioClip>>& SourcesLoader::audioClips() { return State().clips; }
bool SourcesLoader::AllBGSoundsLoaded() { return State().allBGSounds; }
void SourcesLoader::SetAllBGSoundsLoaded(bool loaded) { State().allBGSounds = loaded; }
engine::Event<>& SourcesLoader::onAllBGSoundsLoaded() { return EventsOfWorld().allBGSoundsLoaded; }
engine::Event<engine::AudioClip*>& SourcesLoader::onAudioClipLoaded() { return EventsOfWorld().audioClipLoaded; }

void SourcesLoader::ResetCaches() {
    // Assigning in place keeps references obtained from dicTanks() and its siblings valid, but
    // their entries are gone. loadStarted falls too, so the next loader to start fills the caches
    // again.
    if (Caches* caches = engine::WorldLocal<Caches>::CurrentOrNull()) *caches = Caches{};
}

void SourcesLoader::Start() {
    Caches& caches = engine::WorldLocal<Caches>::In(entity().world());
    if (caches.loadStarted) {
        if (const auto& log = DLogDetail()) log->L("模板已在加载或已加载完成，不再重复加载");
        engine::Object::Destroy(&entity());
        return;
    }
    // Raised before LoadOnClient, so a second loader that starts while the first is still busy is
    // turned away as well.
    caches.loadStarted = true;
    engine::Object::DontDestroyOnLoad(&entity());
    LoadOnClient();
}

engine::EntityTemplate* SourcesLoader::FetchTemplate(ExplosionObjectType shellType) {
    const auto& shells = dicShells();
    // A null entry counts as a miss and goes on to the load by path.
    if (const auto it = shells.find(shellType); it != shells.end() && it->second) return it->second.get();
    return ResLoader::Load<engine::EntityTemplate>(NetTankShellManager::GetShellPath(shellType));
}

bool SourcesLoader::AddShellTemplate(const std::string& path, engine::EntityTemplate* tmpl) {
    if (!tmpl) {
        DLoger::LError("武器模板缺失：" + path);
        return false;
    }
    const auto type = ParseEnum<ExplosionObjectType>(tmpl->name());
    // The name must equal the enumeration's own spelling exactly, whatever other forms the parser
    // may accept.
    if (!type || std::string_view(tmpl->name()) != EnumName(*type)) {
        DLoger::LError("武器模板名称不是弹药类型：" + tmpl->name() + "（" + path + "）");
        return false;
    }
    // On a duplicate, emplace leaves the template cached first in place.
    if (!dicShells().emplace(*type, tmpl).second) {
        DLoger::LError("武器模板重复：" + tmpl->name() + "（" + path + "）");
        return false;
    }
    return true;
}

void SourcesLoader::LoadOnServer() {
    // Assignment stores null results too, so every tank type gets a key.
    for (const auto& m : EnumMembers<TankType>())
        dicTanks()[m.value] = ResLoader::Load<engine::EntityTemplate>(ResourcePath::TankRoot + std::string(m.name));
    SetAllTanksLoaded(true);
    onAllTanksLoaded().Invoke();

    // An early return keeps the weapons added so far but leaves their flag down and their event
    // silent; the tanks are already announced. A second run without ResetCaches stops at the first
    // weapon already cached.
    for (WeaponType w : NetTankShellManager::WeaponTypes())
        for (const std::string& path : NetTankShellManager::GetWeaponTypePathes(w))
            if (!AddShellTemplate(path, ResLoader::Load<engine::EntityTemplate>(path))) return;
    SetAllShellsLoaded(true);
    onAllShellsLoaded().Invoke();
}

}  // namespace game
