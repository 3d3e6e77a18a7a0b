#include "combat/loading/SourcesLoader.h"

#include "combat/weapons/NetTankShellManager.h"
#include "data/vocab/EnumText.h"
#include "framework/core/DLoger.h"
#include "framework/tools/ResLoader.h"
#include "framework/tools/ResourcePath.h"

namespace game {
namespace {

struct Caches {
    std::map<TankType, SourcesLoader::TemplateRef> tanks;
    std::map<ExplosionObjectType, SourcesLoader::TemplateRef> shells;
    std::map<std::string, SourcesLoader::TemplateRef> fx;
    std::vector<engine::Handle<engine::AudioClip>> clips;
    bool allTanks = false;
    bool allShells = false;
    bool allFX = false;
    bool allBGSounds = false;
    bool loadStarted = false;
};

Caches& State() {
    static Caches caches;
    return caches;
}

}  // namespace

std::map<TankType, SourcesLoader::TemplateRef>& SourcesLoader::dicTanks() { return State().tanks; }
bool SourcesLoader::AllTanksLoaded() { return State().allTanks; }
void SourcesLoader::SetAllTanksLoaded(bool loaded) { State().allTanks = loaded; }
engine::Event<>& SourcesLoader::onAllTanksLoaded() {
    static engine::Event<> e;
    return e;
}
engine::Event<engine::EntityTemplate*>& SourcesLoader::onTankLoaded() {
    static engine::Event<engine::EntityTemplate*> e;
    return e;
}

std::map<ExplosionObjectType, SourcesLoader::TemplateRef>& SourcesLoader::dicShells() { return State().shells; }
bool SourcesLoader::AllShellsLoaded() { return State().allShells; }
void SourcesLoader::SetAllShellsLoaded(bool loaded) { State().allShells = loaded; }
engine::Event<>& SourcesLoader::onAllShellsLoaded() {
    static engine::Event<> e;
    return e;
}

std::map<std::string, SourcesLoader::TemplateRef>& SourcesLoader::dicFX() { return State().fx; }
bool SourcesLoader::AllFXesLoaded() { return State().allFX; }
void SourcesLoader::SetAllFXesLoaded(bool loaded) { State().allFX = loaded; }
engine::Event<>& SourcesLoader::onAllFXesLoaded() {
    static engine::Event<> e;
    return e;
}

std::vector<engine::Handle<engine::AudioClip>>& SourcesLoader::audioClips() { return State().clips; }
bool SourcesLoader::AllBGSoundsLoaded() { return State().allBGSounds; }
void SourcesLoader::SetAllBGSoundsLoaded(bool loaded) { State().allBGSounds = loaded; }
engine::Event<>& SourcesLoader::onAllBGSoundsLoaded() {
    static engine::Event<> e;
    return e;
}
engine::Event<engine::AudioClip*>& SourcesLoader::onAudioClipLoaded() {
    static engine::Event<engine::AudioClip*> e;
    return e;
}

void SourcesLoader::ResetCaches() { State() = Caches{}; }

void SourcesLoader::Start() {
    if (State().loadStarted) {
        if (const auto& log = DLogDetail()) log->L("模板已在加载或已加载完成，不再重复加载");
        engine::Object::Destroy(&entity());
        return;
    }
    State().loadStarted = true;
    engine::Object::DontDestroyOnLoad(&entity());
    LoadOnClient();
}

engine::EntityTemplate* SourcesLoader::FetchTemplate(ExplosionObjectType shellType) {
    const auto& shells = dicShells();
    if (const auto it = shells.find(shellType); it != shells.end() && it->second) return it->second.get();
    return ResLoader::Load<engine::EntityTemplate>(NetTankShellManager::GetShellPath(shellType));
}

bool SourcesLoader::AddShellTemplate(const std::string& path, engine::EntityTemplate* tmpl) {
    if (!tmpl) {
        DLoger::LError("武器模板缺失：" + path);
        return false;
    }
    const auto type = ParseEnum<ExplosionObjectType>(tmpl->name());
    if (!type || std::string_view(tmpl->name()) != EnumName(*type)) {
        DLoger::LError("武器模板名称不是弹药类型：" + tmpl->name() + "（" + path + "）");
        return false;
    }
    if (!dicShells().emplace(*type, tmpl).second) {
        DLoger::LError("武器模板重复：" + tmpl->name() + "（" + path + "）");
        return false;
    }
    return true;
}

void SourcesLoader::LoadOnServer() {
    for (const auto& m : EnumMembers<TankType>())
        dicTanks()[m.value] = ResLoader::Load<engine::EntityTemplate>(ResourcePath::TankRoot + std::string(m.name));
    SetAllTanksLoaded(true);
    onAllTanksLoaded().Invoke();

    for (WeaponType w : NetTankShellManager::WeaponTypes())
        for (const std::string& path : NetTankShellManager::GetWeaponTypePathes(w))
            if (!AddShellTemplate(path, ResLoader::Load<engine::EntityTemplate>(path))) return;
    SetAllShellsLoaded(true);
    onAllShellsLoaded().Invoke();
}

}  // namespace game
