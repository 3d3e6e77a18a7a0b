#pragma once
// The device's typed key-value store: settings, cached tables, login data.
// One store per process, kept in "<data folder>/prefs.json"; it is read on
// first use and written whole and atomically by Save (the quit path saves
// too), so a crash leaves the last saved store or the new one, never a torn
// file. A file that cannot be read is moved aside as "prefs.json.broken".
//
// Protected keys hold credentials: their values are sealed with the device
// key in the file and appear in no log. Reading them is as for any key; a
// value that does not open reads as the default.
//
// Main thread only.
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    // values; a key holding another type reads as the default
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);  // UTF-8; other bytes are refused
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // persistence
    // Writes the store when anything changed since the last save or load.
    // False (and logged) when the file was not replaced.
    static bool Save();
    // Drops what was not saved and reads the file again, as a restart would.
    static void Reload();
    static std::string filePath();

    // protection; marking a key that already holds a plain value (left by an
    // earlier version) keeps it readable and seals it at the next save
    static void ProtectKey(std::string_view key);
    static bool IsKeyProtected(std::string_view key);
};

}  // namespace engine
