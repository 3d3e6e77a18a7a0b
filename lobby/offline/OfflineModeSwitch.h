#pragma once
// The lobby's offline-mode switch: only the stored flag so far.
#include "framework/core/LocalDBCtrl.h"

namespace game {

class OfflineModeSwitch {
public:
    static constexpr std::string_view NOT_OFFLINE_MODE = "NOT_OFFLINE_MODE";
    static void SetNotOfflineMode(bool notOffline) {
        LocalDBCtrl::SetBool(NOT_OFFLINE_MODE, notOffline);
        LocalDBCtrl::Save();
    }
};

}  // namespace game
