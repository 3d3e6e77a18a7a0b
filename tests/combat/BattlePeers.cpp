/*
 * Steps a set of peers in rounds from the calling thread until a condition holds, checking it
 * before each round and after the last.
 */
#include "BattlePeers.h"

#include <thread>

namespace game::testing {

bool PumpUntil(const std::vector<BattlePeer*>& peers, const std::function<bool()>& done, double dt,
               const std::function<void()>& between, int maxIterations) {
    for (int i = 0; i < maxIterations; ++i) {
        if (done()) return true;
        for (BattlePeer* p : peers) p->world->Tick(dt);
        if (between) between();
        std::this_thread::yield();
    }
    return done();
}

}  // namespace game::testing
