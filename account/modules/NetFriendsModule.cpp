/*
 * Mirrors the server's friend list for one world and carries friend requests in both directions.
 * Pushes come in through the handlers bound in Init, are checked by ReadFriend, applied to the
 * pool, sorted and then announced through onSyncFriendsEachData. Outgoing requests leave the pool
 * alone, so an added or removed friend shows only once the matching push arrives. The list, the
 * request queue and the events belong to the world and not to the module, so other code reaches
 * them without a module pointer.
 */
#include "account/modules/NetFriendsModule.h"

#include <algorithm>
#include <utility>

#include "wire/connection/TNetworkManager.h"
#include "wire/net/Msg.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"

namespace game {
namespace {

engine::Handle<NetFriendsModule>& NetFriendsModuleHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<NetFriendsModule>>::In(world);
}

// At most this many requests wait; a flood from the server cannot grow it.
constexpr size_t kMaxQueuedRequests = 64;

// Reads one key into out and reports whether it could; out keeps its old value on failure.
// Integers are range-checked instead of cut down: for a 32-bit signed target, 3000000000 is
// refused, where a bare cast would give a negative number.
template <typename T>
bool Take(const JsonValue& doc, const char* key, T& out) {
    const auto it = doc.find(key);
    if (it == doc.end()) return false;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return false;
        out = it->template get<std::string>();
    } else {
        if (!it->is_number_integer()) return false;
        const int64_t v = it->template get<int64_t>();
        if (!std::in_range<T>(v)) return false;
        out = static_cast<T>(v);
    }
    return true;
}
}  // namespace

std::optional<FriendEachDataClass> NetFriendsModule::ReadFriend(const JsonValue& doc) {
    if (!doc.is_object()) return std::nullopt;
    FriendEachDataClass f;
    // A friend is read whole or not at all, so a partly filled record never leaves this method.
    // Keys other than these three are ignored.
    if (!Take(doc, "fid", f.fid) || !Take(doc, "friendName", f.friendName) || !Take(doc, "clientState", f.clientState))
        return std::nullopt;
    return f;
}

NetFriendsModule* NetFriendsModule::Singleton(engine::World& world) { return NetFriendsModuleHandle(world).get(); }

std::optional<std::vector<FriendEachDataClass>>& NetFriendsModule::friendsEachDataPool(engine::World& world) {
    return engine::WorldLocal<std::optional<std::vector<FriendEachDataClass>>, struct FriendsPoolTag>::In(world);
}
std::deque<RequestFriendData>& NetFriendsModule::cacheRequestQueue(engine::World& world) {
    return engine::WorldLocal<std::deque<RequestFriendData>, struct FriendRequestQueueTag>::In(world);
}
engine::Event<>& NetFriendsModule::onSyncFriendsEachData(engine::World& world) {
    // The tag types keep values of the same type apart. Both events here are engine::Event<>, and
    // without different tags they would be one and the same object.
    return engine::WorldLocal<engine::Event<>, struct SyncFriendsTag>::In(world);
}
engine::Event<>& NetFriendsModule::onReceiveRequestADDFriend(engine::World& world) {
    return engine::WorldLocal<engine::Event<>, struct FriendRequestTag>::In(world);
}

void NetFriendsModule::Init() {
    ClientMsgHandler::Init();
    NetFriendsModuleHandle(entity().world()) = this;
    if (const auto& log = DLogModule()) log->L("好友模块启动");
    RegisterHandler<int32_t, std::string>(Msg::FRIENDS_REQUEST_ADD,
                                          [this](int32_t id, const std::string& n) { OnRequestAdd(id, n); });
    // The reply needs no action, since the list itself changes through FRIENDS_SYNC_REMOVE.
    RegisterHandler(Msg::FRIENDS_REMOVE, [] {});
    RegisterHandler(Msg::FRIENDS_SYNC, [this](const JsonValue& list) { OnSync(list); });
    RegisterHandler(Msg::FRIENDS_SYNC_ADD, [this](const JsonValue& doc) { OnSyncAdd(doc); });
    RegisterHandler<int32_t>(Msg::FRIENDS_SYNC_REMOVE, [this](int32_t fid) { OnSyncRemove(fid); });
    RegisterHandler<int32_t, int32_t>(Msg::FRIENDS_SYNC_STATE,
                                      [this](int32_t fid, int32_t state) { OnSyncState(fid, state); });
}

void NetFriendsModule::RequestAddFriend(int32_t fid) {
    if (const auto& log = DLog()) log->L("请求添加好友, id:" + std::to_string(fid));
    // Without the link the request goes nowhere, and the alert says so.
    if (!TNetworkManager::Logined()) {
        AlertView::ShowAlertViewByLocalizeKey("Alt_RequestNotSent");
        return;
    }
    Send(Msg::FRIENDS_REQUEST_ADD, fid);
    AlertView::ShowAlertViewByLocalizeKey("Alt_RequestSent");
}

void NetFriendsModule::ConfirmAddFriend(int32_t friendID, bool confirm) {
    if (const auto& log = DLog())
        log->L("请求添加好友，ID：" + std::to_string(friendID) + " confirm:" + (confirm ? "True" : "False"));
    // The waiting request is not taken out of the queue here; that is left to whoever reads the
    // queue.
    Send(Msg::FRIENDS_CONFIRM_ADD, friendID, confirm);
}

void NetFriendsModule::RequestRemoveFriend(int32_t friendID) {
    if (const auto& log = DLog()) log->L("请求移除好友");
    Send(Msg::FRIENDS_REMOVE, friendID);
}

bool NetFriendsModule::HasFriend(engine::World& world, int32_t fid) {
    const auto& pool = friendsEachDataPool(world);
    return pool && std::any_of(pool->begin(), pool->end(), [&](const auto& f) { return f.fid == fid; });
}

void NetFriendsModule::Sort(std::vector<FriendEachDataClass>& list) {
    // Ascending clientState gives the order. Friends A, B, C, D with states 2, 0, 1, 0 become B,
    // D, C, A: the stable sort keeps B ahead of D, so one friend's change does not shuffle the
    // others.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.clientState < b.clientState; });
}

void NetFriendsModule::OnRequestAdd(int32_t id, const std::string& nickname) {
    if (const auto& log = DLog()) log->L("收到玩家添加请求！玩家ID：" + std::to_string(id) + " 昵称：" + nickname);
    auto& queue = cacheRequestQueue(entity().world());
    // Room is made before the new request goes in, so the limit is never passed: with 64 waiting,
    // the oldest leaves and the new one brings the count back to 64.
    if (queue.size() >= kMaxQueuedRequests) {
        if (const auto& log = DLogWarning()) log->L("Too many pending friend requests; the oldest is dropped");
        queue.pop_front();
    }
    queue.push_back({id, nickname});
    // The event carries no data and listeners look into the queue, so the request has to be in it
    // first.
    onReceiveRequestADDFriend(entity().world()).Invoke();
}

void NetFriendsModule::OnSync(const JsonValue& list) {
    // A malformed push leaves the previous list in place and raises no event.
    if (!list.is_array()) {
        DLoger::LError("好友列表不是数组，忽略");
        return;
    }
    // The new list is built aside and moved in when complete. An unreadable entry costs only
    // itself, and an empty array gives an empty list, which unlike null counts as received.
    std::vector<FriendEachDataClass> friends;
    for (const JsonValue& e : list) {
        if (auto f = ReadFriend(e)) friends.push_back(std::move(*f));
        else DLoger::LError("好友列表中有无法读取的好友，已跳过");
    }
    Sort(friends);
    friendsEachDataPool(entity().world()) = std::move(friends);
    onSyncFriendsEachData(entity().world()).Invoke();
}

void NetFriendsModule::OnSyncAdd(const JsonValue& doc) {
    auto f = ReadFriend(doc);
    if (!f) {
        DLoger::LError("新增的好友无法读取，忽略");
        return;
    }
    auto& pool = friendsEachDataPool(entity().world());
    // A lone friend must not start the list: the pool would then look like a complete list that
    // merely has one entry.
    if (!pool) return;
    pool->push_back(std::move(*f));
    Sort(*pool);
    onSyncFriendsEachData(entity().world()).Invoke();
}

void NetFriendsModule::OnSyncRemove(int32_t fid) {
    auto& pool = friendsEachDataPool(entity().world());
    if (!pool) return;
    const auto it = std::find_if(pool->begin(), pool->end(), [&](const auto& f) { return f.fid == fid; });
    if (it != pool->end()) pool->erase(it);
    // Raised even if the fid was not in the list, so listeners should take it as a call to look
    // again, not as proof of a change.
    onSyncFriendsEachData(entity().world()).Invoke();
}

void NetFriendsModule::OnSyncState(int32_t fid, int32_t state) {
    auto& pool = friendsEachDataPool(entity().world());
    if (!pool) return;
    const auto it = std::find_if(pool->begin(), pool->end(), [&](const auto& f) { return f.fid == fid; });
    if (it != pool->end()) it->clientState = state;
    // The position depends on the state just written, so the list is sorted again. Afterwards the
    // iterator may point at a different friend and must not be used.
    Sort(*pool);
    onSyncFriendsEachData(entity().world()).Invoke();
}

void RegisterNetFriendsModuleTypes() { engine::ComponentRegistry::Register<NetFriendsModule>("NetFriendsModule"); }

}  // namespace game
