/*
 * Shows short tips and kill-feed lines in pooled cells. The static entry points look up the
 * scene's pool and do nothing without one; both kinds of line then take the same path: get a free
 * cell, fill it, play its tweens. A cell's active flag is the only record of whether it is in use,
 * so nothing has to hand cells back. On an online client, fatal damage notices also feed the kill
 * lines, with a list of reported victims keeping repeats out.
 */
#include "presentation/hud/GameTipsPool.h"

#include <algorithm>

#include "combat/bodies/BaseTankBody.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/net/FinalDamageInfo.h"
#include "vocab/TankType.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/AppController.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/tools/TTool.h"
#include "framework/ui/SceneInstance.h"
#include "presentation/hud/GameTipsCell.h"
#include "presentation/hud/HudText.h"
#include "presentation/hud/HudTween.h"

namespace game {
namespace {

// The feed hides from the expert level on.
constexpr int kFeedMaxExpertLevel = 1;

bool IsFree(const TController& cell) { return !cell.entity().activeSelf(); }

// Shows a cell until its tweens have played.
void Play(TController& cell) {
    // Has to be set for the cell to come back: IsFree looks for an inactive entity, so a cell left
    // active after its tweens would not be reused.
    cell.disableAfterFowardFinish = true;
    PlayShown(cell);
}

// The tank icon of a life object; none for an object that is no tank.
engine::Sprite* TankIcon(const BaseLifeObject& lo) {
    const auto* tank = dynamic_cast<const BaseTankBody*>(&lo);
    if (!tank) return nullptr;
    const std::string path = HudText::Format("3UI/TankIcon/{0}Icon", TankTypeName(tank->tankType()));
    return engine::Resources::Load<engine::Sprite>(path);
}

// Fills one half of a kill-feed line. A null lo hides both parts, so a reused cell does not keep
// showing the name and icon of its previous line.
void ShowSide(engine::Image* img, engine::Text* name, BaseLifeObject* lo) {
    if (name) {
        name->entity().SetActive(lo != nullptr);
        if (lo) name->SetText(lo->nickName());
    }
    if (img) {
        img->entity().SetActive(lo != nullptr);
        // TankIcon gives null for an object that is no tank; the image stays active and is handed
        // that null sprite.
        if (lo) img->SetSprite(TankIcon(*lo));
    }
}

// The first free cell of the pool, else a new clone of the template added to it.
template <typename Cell>
Cell* FreeCell(std::vector<engine::Handle<Cell>>& cells, Cell* original, engine::Transform& under) {
    // A handle is tested before use because its cell may have been destroyed.
    for (const auto& cell : cells)
        if (cell && IsFree(*cell)) return cell.get();
    if (!original) return nullptr;
    Cell* cell = TTool::InstantiateAndSetRoot(*original, &under);
    if (!cell) return nullptr;
    // Runs once, when the clone joins the pool; cells found by the loop above are returned without
    // it.
    cell->BindParts();
    cells.emplace_back(cell);
    return cell;
}

}  // namespace

GameTipsPool* GameTipsPool::instance() { return SceneInstance<GameTipsPool>::Get(); }

void GameTipsPool::Awake() { SceneInstance<GameTipsPool>::Set(*this); }

void GameTipsPool::Start() {
    // Off an online client damageSub_ stays empty, and lines come only from direct calls such as
    // ShowDestroyTip.
    if (AppController::Type() != ApplicationType::Client) return;
    if (TankBaseSceneController::GetGameSceneType() != GameSceneType::OnLine) return;
    damageSub_ = BaseLifeObject::onGotDamageInfoGlobal(entity().world())
                     .Subscribe([this](const FinalDamageInfo& info, BaseLifeObject& victim, BaseLifeObject* source) {
                         OnGotDamageInfoGlobal(info, victim, source);
                     });
}

// The subscribed lambda holds a bare this, so the subscription must end with the pool.
void GameTipsPool::OnDestroy() { damageSub_.Reset(); }

void GameTipsPool::ShowGameTip(const std::string& content, bool /*positive*/) {
    if (GameTipsPool* p = instance()) p->ShowTip(content);
}

void GameTipsPool::ShowDestroyTip(const FinalDamageInfo& /*info*/, BaseLifeObject* attacker, BaseLifeObject* dead) {
    if (GameTipsPool* p = instance()) p->ShowDestroy(attacker, dead);
}

void GameTipsPool::TestShowGameTip() { ShowTip("显示游戏Tip"); }

// With both null the two sides compare equal, so the attacker's half is hidden and the victim's
// half is left untouched.
void GameTipsPool::TestShowDestroyTip() { ShowDestroy(nullptr, nullptr); }

GameTipsCell* GameTipsPool::FreeTipCell() { return FreeCell(pool, cellTemplate.get(), transform()); }

GameTips_DestroyInfoCell* GameTipsPool::FreeDestroyCell() {
    // FreeCell appends only when it clones, so a grown pool means the returned cell is new.
    const size_t before = destroyInfoCellPool.size();
    GameTips_DestroyInfoCell* cell = FreeCell(destroyInfoCellPool, destroyInfoCellTemplate.get(), transform());
    // A new line goes below the others; a reused one keeps its place.
    if (cell && destroyInfoCellPool.size() > before) {
        // The count includes the new cell: with one cell already pooled, n is 2 and y is 2 * -86 -
        // 92 = -264.
        const float n = static_cast<float>(destroyInfoCellPool.size());
        if (auto* rect = cell->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({0, n * kDestroyCellStep + kDestroyCellTop});
    }
    return cell;
}

void GameTipsPool::ShowTip(const std::string& content) {
    GameTipsCell* cell = FreeTipCell();
    // No free cell and no template to clone: the tip is dropped.
    if (!cell) return;
    HudText::Set(cell->text.get(), content);
    Play(*cell);
}

void GameTipsPool::ShowDestroy(BaseLifeObject* attacker, BaseLifeObject* dead) {
    GameTips_DestroyInfoCell* cell = FreeDestroyCell();
    if (!cell) return;
    // A tank that destroyed itself shows only the victim's side.
    ShowSide(cell->attackerImg.get(), cell->attackerNameTxt.get(), attacker != dead ? attacker : nullptr);
    if (dead) {
        ShowSide(cell->deadImg.get(), cell->deadNameTxt.get(), dead);
        // The colour goes by team id alone, whichever team the local player is on.
        if (engine::Image* team = cell->teamColorImg.get())
            team->SetColor(dead->teamID() == 2 ? engine::Color::cyan : engine::Color::red);
    }
    Play(*cell);
}

void GameTipsPool::OnGotDamageInfoGlobal(const FinalDamageInfo& info, BaseLifeObject& victim, BaseLifeObject* source) {
    if (LocalDBCtrl::GetExpertModeLevel() > kFeedMaxExpertLevel) return;
    if (!info.isFatalDamage) return;
    const auto reported = [&](const engine::Handle<BaseLifeObject>& h) { return h.get() == &victim; };
    // The victim is matched by address, so further fatal notices for the same object add no second
    // line.
    if (std::any_of(fatalDamageCalledTank.begin(), fatalDamageCalledTank.end(), reported)) return;
    ShowDestroy(source, &victim);
    fatalDamageCalledTank.emplace_back(&victim);
    // Handles of destroyed victims are cleared only when a new one is added, which keeps the list
    // from growing with dead entries.
    std::erase_if(fatalDamageCalledTank, [](const engine::Handle<BaseLifeObject>& h) { return !h; });
}

void RegisterGameTipsPoolTypes() {
    engine::ComponentRegistry::Register<GameTipsPool>("GameTipsPool")
        .Field("cellTemplate", &GameTipsPool::cellTemplate)
        .Field("pool", &GameTipsPool::pool)
        .Field("destroyInfoCellTemplate", &GameTipsPool::destroyInfoCellTemplate)
        .Field("destroyInfoCellPool", &GameTipsPool::destroyInfoCellPool);
}

}  // namespace game
