#pragma once

namespace game {

// A feature module that acts after every successful login (barrage, notices,
// ranks). Runs again on every login, so it must be safe to repeat.
class IInitAfterLogin {
public:
    virtual ~IInitAfterLogin() = default;
    virtual void InitAfterLogin() = 0;
};

}  // namespace game
