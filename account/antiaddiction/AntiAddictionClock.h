#pragma once
// The device's local date and time as the play-time rules read it. The rules
// take it through this interface so that a test can put the device at any
// hour and weekday; the device clock is the default.
namespace game {

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;   // 0 to 23
    int minute = 0;
    int second = 0;
    int weekday = 4;  // 0 Sunday to 6 Saturday
};

class AntiAddictionClock {
public:
    virtual ~AntiAddictionClock() = default;
    virtual LocalDateTime Now() const = 0;

    // The device's own clock, in its local time zone.
    static const AntiAddictionClock& Device();
};

}  // namespace game
