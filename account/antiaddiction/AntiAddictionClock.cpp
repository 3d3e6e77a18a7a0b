/*
 * Reads the system time, breaks it into local calendar fields and offers this as the default clock
 * through one shared instance.
 */
#include "account/antiaddiction/AntiAddictionClock.h"

#include <ctime>

namespace game {
namespace {
class DeviceClock final : public AntiAddictionClock {
public:
    LocalDateTime Now() const override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // The C library counts years from 1900 and months from 0, so tm_year 100 with tm_mon 0
        // becomes year 2000, month 1. The weekday already runs from 0 for Sunday and passes
        // unchanged.
        return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min,         local.tm_sec,     local.tm_wday};
    }
};
}  // namespace

const AntiAddictionClock& AntiAddictionClock::Device() {
    // Built on first use and kept until the program ends, so the returned reference stays valid
    // for callers that hold it.
    static const DeviceClock clock;
    return clock;
}

}  // namespace game
