#pragma once
// The notice module of the account-server client. So far it carries the
// server's push of a text to show at once (Msg::PUSH), which goes to the
// scene's push toast.
#include <string>

namespace game {

class NetNoticeModule {
public:
    // The handler of a pushed text.
    static void OnPush(const std::string& text);
};

}  // namespace game
