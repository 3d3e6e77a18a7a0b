#pragma once
// One friend; group "friend", id = `friend_id` (the friend's account id).
// The presence `friend_clientstate` (a ClientState value) is the client's
// own: the server keeps it out of its documents.
#include "data/store/DataRecord.h"

namespace game {

#define GAME_FRIEND_DATA_FIELDS(X) \
    X(Int, friend_id) \
    X(Text, friend_nickname) \
    X(ClientInt, friend_clientstate)

class FriendDataClass : public DataRecord<FriendDataClass> {
    GAME_RECORD_FIELDS(FriendDataClass, GAME_FRIEND_DATA_FIELDS)
};

}  // namespace game
