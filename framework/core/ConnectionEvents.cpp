/*
 * Forwards each subscribe request to the matching function of one process-wide Source and returns
 * the subscription that function gives. Register replaces the Source whole, so a function left
 * unset in the new one is gone even if the earlier one had it.
 */
#include "framework/core/ConnectionEvents.h"

#include <utility>

namespace game {
namespace {
// Behaviour, not game state: the same for every world of the process.
ConnectionEvents::Source& RegisteredSource() {
    static ConnectionEvents::Source source;
    return source;
}

template <typename Subscribe, typename L>
engine::Subscription SubscribeIfRegistered(const Subscribe& subscribe, L listener) {
    // A refused listener is not queued: one that asks before Register has to subscribe again
    // afterwards.
    return subscribe ? subscribe(std::move(listener)) : engine::Subscription();
}
}  // namespace

void ConnectionEvents::Register(Source source) { RegisteredSource() = std::move(source); }

engine::Subscription ConnectionEvents::OnNetWorkStateChanged(ReachabilityListener listener) {
    return SubscribeIfRegistered(RegisteredSource().netWorkStateChanged, std::move(listener));
}

engine::Subscription ConnectionEvents::OnConnected(Listener listener) {
    return SubscribeIfRegistered(RegisteredSource().connected, std::move(listener));
}

engine::Subscription ConnectionEvents::OnDisconnected(Listener listener) {
    return SubscribeIfRegistered(RegisteredSource().disconnected, std::move(listener));
}

engine::Subscription ConnectionEvents::OnLogin(Listener listener) {
    return SubscribeIfRegistered(RegisteredSource().login, std::move(listener));
}

}  // namespace game
