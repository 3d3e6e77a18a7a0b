#include "framework/core/QualityController.h"

#include "engine/core/WorldLocal.h"

namespace game {
namespace {
struct Level {
    int32_t value = 2;
};
}  // namespace

int32_t& QualityController::currentLevel() { return engine::WorldLocal<Level>::Current().value; }

}  // namespace game
