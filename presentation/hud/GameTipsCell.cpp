/*
 * Finds the missing parts of tip cells below their entities and registers the world-space canvas
 * for lookup. References that are already set are kept, so binding can be repeated, and a cloned
 * cell needs it before its parts are used.
 */
#include "presentation/hud/GameTipsCell.h"

#include "engine/core/Entity.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/SceneInstance.h"

namespace game {
namespace {

template <typename T>
void Bind(engine::Handle<T>& part, const engine::Entity& under, std::string_view name) {
    if (part) return;
    // A missing child leaves the handle empty without an error, so users of a part must check it.
    if (engine::Entity* e = under.FindChild(name)) part = e->GetComponent<T>();
}

}  // namespace

void GameTipsCell::BindParts() {
    // Takes the first text found below the cell; one with several texts needs its reference set to
    // be sure of the right one.
    if (!text) text = entity().GetComponentInChildren<engine::Text>(true);
}

void GameTips_DestroyInfoCell::BindParts() {
    if (!bg) bg = GetComponent<engine::Image>();
    Bind(attackerImg, entity(), "AttackerImg");
    Bind(attackerNameTxt, entity(), "AttackerName");
    Bind(deadImg, entity(), "DeadImg");
    Bind(deadNameTxt, entity(), "DeadName");
    Bind(teamColorImg, entity(), "TeamColor");
}

GameCanvas3DController* GameCanvas3DController::Instance() { return SceneInstance<GameCanvas3DController>::Get(); }

// Registers this canvas as the one that Instance() and the battleCanvas3D hook look up.
void GameCanvas3DController::Awake() { SceneInstance<GameCanvas3DController>::Set(*this); }

void RegisterGameTipsCellTypes() {
    TController::RegisterType<GameTipsCell>("GameTipsCell").Field("text", &GameTipsCell::text);
    TController::RegisterType<GameTips_DestroyInfoCell>("GameTips_DestroyInfoCell")
        .Field("bg", &GameTips_DestroyInfoCell::bg)
        .Field("attackerImg", &GameTips_DestroyInfoCell::attackerImg)
        .Field("attackerNameTxt", &GameTips_DestroyInfoCell::attackerNameTxt)
        .Field("deadImg", &GameTips_DestroyInfoCell::deadImg)
        .Field("deadNameTxt", &GameTips_DestroyInfoCell::deadNameTxt)
        .Field("teamColorImg", &GameTips_DestroyInfoCell::teamColorImg);
    TController::RegisterType<GameCanvas3DController>("GameCanvas3DController");
}

}  // namespace game
