/*
 * Keeps the countdown in per-world storage, outside any controller object.
 */
#include "match/game/NetGameControllerBase.h"

#include "engine/core/WorldLocal.h"

namespace game {
namespace {
struct Clock {
    float countDown = 3;
};
}  // namespace

// Assigning through the reference changes the current world's clock.
float& NetGameControllerBase::countDown() { return engine::WorldLocal<Clock>::Current().countDown; }

}  // namespace game
