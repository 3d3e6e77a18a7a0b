#pragma once
// The user's consent to the agreement and privacy policy, as every login
// button and every SDK initialisation reads it: the stored flag, and the
// event raised when the user accepts. No login request leaves the device and
// no channel or social SDK starts before it. The consent dialog presents
// itself through this class and writes the answer with SetUserAgree.
#include <string_view>

#include "engine/core/Event.h"

namespace game {

class UserAgreementView {
public:
    static constexpr std::string_view UserAgreement = "UserAgreement";  // local key, 1 or 0

    // True when "UserAgreement" is stored as true.
    static bool UserAlreadyAgreePrivacy();
    // Raised at most once per run, when the user accepts.
    static engine::Event<>& onUserAgreeAgreement();
    // Stores the answer; the first acceptance of the run raises the event.
    static void SetUserAgree(bool agree);
};

}  // namespace game
