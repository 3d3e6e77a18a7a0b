#include "presentation/hud/GameTipsCell.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/SceneInstance.h"

namespace game {
namespace {

const auto kTipCell = TController::RegisterType<GameTipsCell>("GameTipsCell").Field("text", &GameTipsCell::text);
const auto kDestroyCell = TController::RegisterType<GameTips_DestroyInfoCell>("GameTips_DestroyInfoCell")
                              .Field("bg", &GameTips_DestroyInfoCell::bg)
                              .Field("attackerImg", &GameTips_DestroyInfoCell::attackerImg)
                              .Field("attackerNameTxt", &GameTips_DestroyInfoCell::attackerNameTxt)
                              .Field("deadImg", &GameTips_DestroyInfoCell::deadImg)
                              .Field("deadNameTxt", &GameTips_DestroyInfoCell::deadNameTxt)
                              .Field("teamColorImg", &GameTips_DestroyInfoCell::teamColorImg);
const auto kCanvas = TController::RegisterType<GameCanvas3DController>("GameCanvas3DController");

}  // namespace

GameCanvas3DController* GameCanvas3DController::Instance() { return SceneInstance<GameCanvas3DController>::Get(); }

void GameCanvas3DController::Awake() { SceneInstance<GameCanvas3DController>::Set(*this); }

}  // namespace game
