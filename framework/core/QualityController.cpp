/*
 * Keeps the quality level, its controller and its change event per world. Awake() feeds the stored
 * level into SetBaseSystemQuality(), the path that passes a level to the engine, the frame rate,
 * the store and the listeners.
 */
#include "framework/core/QualityController.h"

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "framework/core/LocalDBCtrl.h"

namespace game {
namespace {

struct Level {
    // Matches the default that GetQualityLevel() stores.
    int32_t value = 2;
    engine::Handle<QualityController> instance;
    engine::Event<int> onSetQuality;
};
Level& L() { return engine::WorldLocal<Level>::Current(); }
}  // namespace

int32_t& QualityController::currentLevel() { return L().value; }
QualityController* QualityController::instance() { return L().instance.get(); }
engine::Event<int>& QualityController::onSetQuality() { return L().onSetQuality; }

// Any level other than 0 or 1, negative ones included, gets the high rate.
int QualityController::TargetFrameRate(int level) {
    const Config& c = Config::instance();
    if (level == 0) return c.lowFPS;
    if (level == 1) return c.middleFPS;
    return c.highFPS;
}

void QualityController::SetBaseSystemQuality(int level) {
    L().value = level;
    engine::QualitySettings::SetQualityLevel(level);
    engine::Application::SetTargetFrameRate(TargetFrameRate(level));
    LocalDBCtrl::SetQualityLevel(level);
    // Raised last, so listeners find the new level already applied and stored.
    L().onSetQuality.Invoke(level);
}

void QualityController::Awake() {
    Level& l = engine::WorldLocal<Level>::In(entity().world());
    // Later controllers leave the level alone and announce nothing.
    if (l.instance) return;
    l.instance = this;
    SetBaseSystemQuality(LocalDBCtrl::GetQualityLevel());
}

void RegisterQualityControllerTypes() { engine::ComponentRegistry::Register<QualityController>("QualityController"); }

}  // namespace game
