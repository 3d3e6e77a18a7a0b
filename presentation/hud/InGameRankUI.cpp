/*
 * Fills a fixed set of rank cells from the pool of life objects. Start collects and blanks the
 * cells, then subscribes to pool additions and score changes; either event runs Rebuild, which
 * redoes the whole table and ignores which object caused it. In stand-alone, skill-show and
 * training scenes the panel switches itself off and subscribes to nothing.
 */
#include "presentation/hud/InGameRankUI.h"

#include <algorithm>

#include "combat/life/BaseLifeObject.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/ui/Localization.h"
#include "engine/core/World.h"
#include "netcode/roles/NetworkServer.h"
#include "presentation/hud/HudText.h"

namespace game {
namespace {

// A world without the server service counts as not serving.
bool ServerActive(engine::World& world) {
    const auto* server = world.FindService<netcode::NetworkServer>();
    return server && server->active();
}

}  // namespace

void InGameRankCell::SetNameAndScore(const std::string& number, const std::string& name, const std::string& score) {
    HudText::Set(numberText.get(), number);
    HudText::Set(nameText.get(), name);
    HudText::Set(scoreText.get(), score);
}

void InGameRankUI::Start() {
    if (TankBaseSceneController::IsSceneType(
            {TankSceneType::GameStandAlone, TankSceneType::ShowSkill, TankSceneType::Training})) {
        entity().SetActive(false);
        return;
    }
    uiCells.clear();
    for (InGameRankCell* cell : entity().GetComponentsInChildren<InGameRankCell>(true)) uiCells.emplace_back(cell);
    for (const auto& cell : uiCells) cell->SetNameAndScore("", "", "");
    engine::World& world = entity().world();
    poolSub_ = BaseLifeObject::onAddToLifeObjectPool(world).Subscribe([this](BaseLifeObject&) { Rebuild(); });
    scoreSub_ = BaseCampObject::onScoreChange(world).Subscribe([this](BaseLifeObject*) { Rebuild(); });
}

void InGameRankUI::OnDestroy() {
    poolSub_.Reset();
    scoreSub_.Reset();
}

void InGameRankUI::Rebuild() {
    // Duplicates are removed and the order changed in tempPool, not in the pool itself.
    tempPool = BaseLifeObject::LifeObjectsPool();
    // The earliest entry of each seat in pool order stays.
    for (size_t i = 0; i + 1 < tempPool.size(); ++i) {
        // Runs from the back so that an erase shifts only entries already compared. Seats 3, 5, 3
        // become 3, 5, with the first 3 kept.
        for (size_t j = tempPool.size() - 1; j > i; --j) {
            if (j >= tempPool.size()) continue;
            BaseLifeObject* a = tempPool[i].get();
            BaseLifeObject* b = tempPool[j].get();
            if (a && b && a->seatID() == b->seatID()) tempPool.erase(tempPool.begin() + static_cast<std::ptrdiff_t>(j));
        }
    }
    // Has to come before the sort, whose comparison dereferences every handle.
    std::erase_if(tempPool, [](const engine::Handle<BaseLifeObject>& h) { return !h; });
    // Stable, so equal scores keep their pool order and do not swap rows between rebuilds: scores
    // 5, 9, 9 list the two nines as they stood, then the 5.
    std::stable_sort(tempPool.begin(), tempPool.end(),
                     [](const auto& a, const auto& b) { return a->Score() > b->Score(); });
    const bool server = ServerActive(entity().world());
    for (size_t k = 0; k < uiCells.size(); ++k) {
        InGameRankCell* cell = uiCells[k].get();
        if (!cell) continue;
        // Blanks the rows left over, so a shorter table shows no old entries; objects beyond the
        // last cell are not listed.
        if (k >= tempPool.size()) {
            cell->SetNameAndScore("", "", "");
            continue;
        }
        const BaseLifeObject& lo = *tempPool[k];
        // Away from an active server, an object no player controls is shown under the localized
        // "Robot" text; on the server its nickname is used.
        const std::string name = !server && !lo.controledByPlayer() ? Localization::Get("Robot") : lo.nickName();
        cell->SetNameAndScore(std::to_string(k + 1), name, std::to_string(lo.Score()));
    }
}

void RegisterInGameRankUITypes() {
    engine::ComponentRegistry::Register<InGameRankCell>("InGameRankCell")
        .Field("numberText", &InGameRankCell::numberText)
        .Field("nameText", &InGameRankCell::nameText)
        .Field("scoreText", &InGameRankCell::scoreText);
    engine::ComponentRegistry::Register<InGameRankUI>("InGameRankUI");
}

}  // namespace game
