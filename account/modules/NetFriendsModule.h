#pragma once
// The friends module: keeps the player's friend list as the server pushes it
// (the whole list, single additions and removals, each friend's presence),
// sorted on-line first, and carries friend requests both ways. Requests from
// other players wait in a queue until the confirmation view takes them.
//
// Before the first whole list arrives there is no list: additions, removals
// and presence pushes change nothing, and HasFriend answers false.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "wire/dispatch/ClientMsgHandler.h"
#include "data/tables/FriendEachDataClass.h"
#include "engine/core/Event.h"

namespace game {

// A pending request from another player.
struct RequestFriendData {
    int32_t id = 0;
    std::string nickName;
};

class NetFriendsModule : public ClientMsgHandler {
public:
    static NetFriendsModule* Singleton(engine::World& world);
    // null until the first whole list arrives
    static std::optional<std::vector<FriendEachDataClass>>& friendsEachDataPool(engine::World& world);
    static std::deque<RequestFriendData>& cacheRequestQueue(engine::World& world);
    static engine::Event<>& onSyncFriendsEachData(engine::World& world);
    static engine::Event<>& onReceiveRequestADDFriend(engine::World& world);

    void Init() override;

    // requests
    void RequestAddFriend(int32_t fid);
    void ConfirmAddFriend(int32_t friendID, bool confirm);
    void RequestRemoveFriend(int32_t friendID);

    static bool HasFriend(engine::World& world, int32_t fid);
    // One friend of a push; nothing when a key is missing or has the wrong type.
    static std::optional<FriendEachDataClass> ReadFriend(const JsonValue& doc);
    // On-line first, then in the background, then off-line.
    static void Sort(std::vector<FriendEachDataClass>& list);

private:
    void OnRequestAdd(int32_t id, const std::string& nickname);
    void OnSync(const JsonValue& list);
    void OnSyncAdd(const JsonValue& doc);
    void OnSyncRemove(int32_t fid);
    void OnSyncState(int32_t fid, int32_t state);
};

}  // namespace game
