#pragma once
// Texts by key in the current language; the key itself when the table has
// no text for it. The table is the text asset "TankLocalization": a CSV whose
// header names the languages after a first cell always taken as "KEY", and
// whose further rows give a key and its texts in header order (a row with
// an empty field is dropped). The header row itself is stored under "KEY",
// so Get("KEY") names the current language.
//
// The language is remembered on the device under "Language" (default
// "English"). Choosing another refreshes every bound text below "UICanvas"
// and "UICanvas3D" and raises onLanguageChanged. A name that is not a column
// of the table falls back to "English" (or the first language) with an
// error line, so the table is never lost for the rest of the run.
//
// A one-language "key = value" asset named after the language serves when
// "TankLocalization" is missing or unreadable. The table is read at most once
// per world, on the first look-up. Each world keeps its own table, language
// and onLanguageChanged, and the static members reach the current world's;
// outside any world they assert in debug builds and throw std::logic_error.
// Main thread only.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace game {

// The line and CSV reader of the table: a whole asset's bytes and a position.
class ByteReader {
public:
    explicit ByteReader(std::string bytes) : mBuffer(std::move(bytes)) {}
    // The whole file; none when it cannot be opened.
    static std::optional<ByteReader> Open(const std::filesystem::path& path);

    bool canRead() const { return mOffset < mBuffer.size(); }
    // Up to the next CR or LF (a CR LF pair leaves the LF for the next call);
    // skipEmptyLines first skips every control byte. None at the end. Broken
    // UTF-8 reads as U+FFFD.
    std::optional<std::string> ReadLine(bool skipEmptyLines = true);
    // One row: commas split fields, double quotes quote them (a doubled quote
    // inside is one quote, a quoted field may run over several lines), a
    // literal backslash-n is a line break; fields are not trimmed and a
    // trailing comma adds no empty field. None at the end.
    std::optional<std::vector<std::string>> ReadCSV();
    // "key = value" lines ("//" comments), both sides trimmed; later lines win.
    std::map<std::string, std::string> ReadDictionary();

private:
    std::string mBuffer;
    size_t mOffset = 0;
};

class Localization {
public:
    using Dictionary = std::map<std::string, std::vector<std::string>, std::less<>>;
    using OldDictionary = std::map<std::string, std::string, std::less<>>;

    static constexpr std::string_view kAssetName = "TankLocalization";
    static constexpr std::string_view kLanguagePref = "Language";  // the engine's preferences
    static constexpr std::string_view kDefaultLanguage = "English";

    // look-up
    static std::string Get(std::string_view key);
    static std::string Localize(std::string_view key) { return Get(key); }
    // Whether the table has the key (or its " Mobile" form).
    static bool Exists(std::string_view key);
    static bool isActive() { return true; }

    // language
    static const std::string& language();
    // Loads the table when needed and selects the column; a change raises
    // onLanguageChanged (with the language in use afterwards).
    static void SetLanguage(const std::string& value);
    // The header's language names, loading the table without selecting one.
    static const std::vector<std::string>& knownLanguages();
    static engine::Event<const std::string&>& onLanguageChanged();

    // the table
    static const Dictionary& dictionary();
    static void SetDictionary(Dictionary value);
    // Reads a CSV text into the table; false (table untouched) without a
    // header of at least two fields.
    static bool LoadCSV(const std::string& bytes);
    // Back to the state at the start of the current world: nothing loaded,
    // no language.
    static void Reset();

    // Development aid: logs the languages and, per language, every distinct
    // character its texts use (for font character sets).
    static void GetDummyTextOfAllLanguage();

private:
    static bool LoadDictionary(const std::string& value);
    static bool LoadAndSelect(const std::string& value);
    static bool SelectLanguage(const std::string& language);
    static void AddCSV(std::vector<std::string> row);
    static void Set(const std::string& languageName, std::map<std::string, std::string> dictionary);
    static void EnsureLoaded();
};

}  // namespace game
