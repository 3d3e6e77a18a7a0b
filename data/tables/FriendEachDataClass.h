#pragma once
// One entry of the friend list that the friend messages push; the list sorts
// by `clientState` (a ClientState value), online first. Travels as JSON text
// with these member names.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace game {

class FriendEachDataClass {
public:
    int32_t fid = 0;
    std::string friendName;
    int32_t clientState = 0;
};

template <typename BasicJson>
void to_json(BasicJson& j, const FriendEachDataClass& f) {
    j = BasicJson{{"fid", f.fid}, {"friendName", f.friendName}, {"clientState", f.clientState}};
}

// Missing members keep their defaults; a member of another type throws the
// JSON library's type error.
template <typename BasicJson>
void from_json(const BasicJson& j, FriendEachDataClass& f) {
    f.fid = j.value("fid", 0);
    f.friendName = j.value("friendName", std::string());
    f.clientState = j.value("clientState", 0);
}

}  // namespace game
