/*
 * Answers questions about scenes by searching and splitting their names. The queries on the active
 * scene fetch its name afresh, then test it for a marker such as "Game_SA" or cut it at the
 * underscores. GetSceneType and OnlineScenes keep their results in per-world storage, and
 * OnlineScenes picks from the build's scenes with the same name test that GetSceneType applies to
 * the active one. Text that does not parse falls back to a default value, so callers get no error
 * signal.
 */
#include "framework/core/TankBaseSceneController.h"

#include <charconv>

#include "engine/core/WorldLocal.h"
#include "engine/scene/SceneManager.h"

namespace game {
namespace {

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

std::string_view AfterLastUnderscore(std::string_view s) {
    const size_t at = s.rfind('_');
    return at == std::string_view::npos ? s : s.substr(at + 1);
}

// Removes every occurrence, not just a leading one. The part must not be empty: an empty part
// would be found at 0 each time and the loop would not end.
std::string WithoutAll(std::string_view s, std::string_view part) {
    std::string out;
    for (size_t at = s.find(part); at != std::string_view::npos; at = s.find(part)) {
        out.append(s.substr(0, at));
        s.remove_prefix(at + part.size());
    }
    out.append(s);
    return out;
}

TankType TankTypeOr(std::string_view text) { return ParseTankType(text).value_or(TankType::E1); }

struct CachedSceneType {
    std::string sceneName;
    TankSceneType sceneType = TankSceneType::StartScene;
};

struct OnlineSceneList {
    bool built = false;
    std::vector<std::string> scenes;
};

}  // namespace

std::string BaseSceneController::GetCurrentSceneName() { return engine::SceneManager::GetActiveScene().name; }

// A path such as "Maps/Game_OL_Ice.scene" is first cut to "Game_OL_Ice", so folder names cannot
// match. The order of the tests then decides for names with several markers: "Start" anywhere wins
// over the rest.
TankSceneType TankBaseSceneController::GetSceneType(std::string_view sname) {
    if (const size_t slash = sname.rfind('/'); slash != std::string_view::npos) sname.remove_prefix(slash + 1);
    constexpr std::string_view kExtension = ".scene";
    if (sname.ends_with(kExtension)) sname.remove_suffix(kExtension.size());
    // "Game_SA_Training" before "Game_SA": the training ground is no level.
    if (Contains(sname, "Start")) return TankSceneType::StartScene;
    if (Contains(sname, "Home")) return TankSceneType::HomeScene;
    if (Contains(sname, "Game_OL")) return TankSceneType::GameOnLine;
    if (Contains(sname, "Game_SA_Training") || Contains(sname, "ConstructTestScene")) return TankSceneType::Training;
    if (Contains(sname, "Game_SA")) return TankSceneType::GameStandAlone;
    if (Contains(sname, "Game_SHOW")) return TankSceneType::ShowSkill;
    // Unknown names, "ConstructScene" among them, count as the start scene.
    return TankSceneType::StartScene;
}

TankSceneType TankBaseSceneController::GetSceneType() {
    const std::string name = GetCurrentSceneName();
    CachedSceneType& cached = engine::WorldLocal<CachedSceneType>::Current();
    // A fresh cache holds an empty name and StartScene, which is also what the name test gives for
    // an empty name, so the first call needs no special case.
    if (name != cached.sceneName) {
        cached.sceneName = name;
        cached.sceneType = GetSceneType(name);
    }
    return cached.sceneType;
}

bool TankBaseSceneController::IsSceneType(std::initializer_list<TankSceneType> sceneTypes) {
    const TankSceneType current = GetSceneType();
    for (TankSceneType t : sceneTypes)
        if (t == current) return true;
    return false;
}

// Knows only two markers, so "ConstructTestScene" is Training for GetSceneType but NotGameScene
// here.
GameSceneType TankBaseSceneController::GetGameSceneType() {
    const std::string name = GetCurrentSceneName();
    if (Contains(name, "Game_OL")) return GameSceneType::OnLine;
    if (Contains(name, "Game_SA")) return GameSceneType::StandAlone;
    return GameSceneType::NotGameScene;
}

int TankBaseSceneController::GetCurrentStandAloneSceneIndex() {
    const std::string name = GetCurrentSceneName();
    if (!Contains(name, "Game_SA")) return 0;
    const std::string_view digits = AfterLastUnderscore(name);
    int index = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The whole last part must be a number: "Game_SA_E1_3" gives 3, while "Training", "3b" or a
    // value too large for int gives 0.
    if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return 0;
    return index;
}

TankType TankBaseSceneController::GetCurrentStandAloneSceneStageIndex() {
    const std::string name = GetCurrentSceneName();
    constexpr size_t kPrefix = 8;  // "Game_SA_"
    // The length test also keeps substr in range, which throws for a start beyond the end: a bare
    // "Game_SA" has only 7 characters.
    if (!Contains(name, "Game_SA") || name.size() < kPrefix) return TankType::E1;
    std::string_view rest = std::string_view(name).substr(kPrefix);
    return TankTypeOr(rest.substr(0, rest.find('_')));
}

// Skips two parts without looking at them, so it reads "E1" from "Game_SHOW_E1" as well as from
// "Game_SA_E1_3".
TankType TankBaseSceneController::GetStandAloneSceneTankType() {
    const std::string name = GetCurrentSceneName();
    std::string_view rest = name;
    for (int part = 0; part < 2; ++part) {
        const size_t at = rest.find('_');
        if (at == std::string_view::npos) return TankType::E1;
        rest.remove_prefix(at + 1);
    }
    return TankTypeOr(rest.substr(0, rest.find('_')));
}

std::string TankBaseSceneController::GetCurrentSceneNameSimple() {
    const std::string name = GetCurrentSceneName();
    if (Contains(name, "Game_OL")) return WithoutAll(name, "Game_OL_");
    if (Contains(name, "Game_SA")) return WithoutAll(name, "Game_SA_");
    return name;
}

const std::vector<std::string>& TankBaseSceneController::OnlineScenes() {
    OnlineSceneList& list = engine::WorldLocal<OnlineSceneList>::Current();
    if (!list.built) {
        // Set even if no online map turns up, so an empty result is not computed again.
        list.built = true;
        const int count = engine::SceneManager::sceneCountInBuildSettings();
        for (int i = 0; i < count; ++i) {
            std::string path = engine::SceneManager::GetSceneNameByBuildIndex(i);
            if (GetSceneType(path) == TankSceneType::GameOnLine) list.scenes.push_back(std::move(path));
        }
    }
    return list.scenes;
}

}  // namespace game
