#pragma once

namespace game {

// A feature module that acts after every successful connection (the table
// sync sends its checksums). Runs again on every reconnection, so it must be
// safe to repeat.
class IInitAfterConnected {
public:
    virtual ~IInitAfterConnected() = default;
    virtual void InitAfterConnected() = 0;
};

}  // namespace game
