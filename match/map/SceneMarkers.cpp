#include "match/map/SceneMarkers.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kCameraSetter = engine::ComponentRegistry::Register<CameraSetter>("CameraSetter")
                               .Field("cameraHeight", &CameraSetter::cameraHeight);
const auto kBotController = engine::ComponentRegistry::Register<BotController>("BotController");
const auto kBall = engine::ComponentRegistry::Register<Ball>("Ball");
}  // namespace
}  // namespace game
