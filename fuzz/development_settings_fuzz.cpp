// The developer settings file on arbitrary bytes: it is read or refused with
// an error line, and never crashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Debug.h"
#include "framework/core/DLoger.h"
#include "framework/tools/DevelopmentSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = [] {
        engine::Debug::SetConsoleEnabled(false);
        game::DLoger::SetCurrentLevel(game::LogLevel::None);
        return std::filesystem::temp_directory_path() /
               ("development_settings_fuzz." + std::to_string(::getpid()) + ".json");
    }();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    game::DevelopmentSettings::LoadFromFile(file);
    (void)game::DevelopmentSettings::development();
    (void)game::DevelopmentSettings::testAccount(1);
    return 0;
}
