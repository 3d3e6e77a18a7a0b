#pragma once
// What the device says about itself; the login sends it to the account
// server. Values are read from the machine once, and tests may set any of
// them to what a phone would report.
#include <string>
#include <string_view>

namespace engine {

class SystemInfo {
public:
    // Generated once per data folder and kept there (".device_id"), so it
    // stays the same across runs and differs between installations.
    static std::string deviceUniqueIdentifier();
    static std::string deviceModel();
    static std::string deviceName();
    static std::string operatingSystem();
    static int systemMemorySize();  // MB, from /proc/meminfo; 0 when unknown

    // testing: a set value wins over the machine's; an empty text or a
    // negative size returns to the machine's value.
    static void SetDeviceUniqueIdentifier(std::string_view id);
    static void SetDeviceModel(std::string_view model);
    static void SetDeviceName(std::string_view name);
    static void SetOperatingSystem(std::string_view description);
    static void SetSystemMemorySize(int megabytes);

    // The MemTotal line of a /proc/meminfo text in MB; 0 when absent or bad.
    static int ParseMemTotalMegabytes(std::string_view meminfo);
};

}  // namespace engine
