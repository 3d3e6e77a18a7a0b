/*
 * Loads translated texts and looks them up by key in the chosen language. A CSV table has one
 * column per language, and mLanguageIndex picks the column; without a usable table, a key=value
 * asset named after the language fills mOldDictionary instead. Look-ups go through EnsureLoaded,
 * which on first use runs LoadAndSelect, and that calls LoadDictionary and SelectLanguage.
 * Selecting a language also stores its name in the preferences and makes bound texts refresh.
 * ByteReader parses both formats. The state belongs to the current world, so calls need one.
 */
#include "framework/ui/Localization.h"

#include <algorithm>
#include <cassert>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/core/Utf8.h"
#include "framework/core/DLoger.h"
#include "framework/tools/ResLoader.h"

namespace game {
namespace {

// Valid UTF-8 passes unchanged; each broken byte becomes U+FFFD.
std::string DecodeUtf8(std::string bytes) {
    // Bytes below 0x80 mean the same in ASCII and UTF-8, so plain ASCII text is returned without
    // decoding.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return bytes;
    std::string out;
    out.reserve(bytes.size());
    // Next moves i past the bytes it read, so the loop has no step of its own.
    for (size_t i = 0; i < bytes.size();) engine::utf8::Append(out, engine::utf8::Next(bytes, i));
    return out;
}

// The search goes on after the inserted text, so a result is not replaced again: four quotes in a
// row become two, not one. The from text must not be empty, since an empty one matches at every
// position and the loop would not end.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// A literal backslash-n in the table is a line break.
std::string BreakLines(std::string s) {
    ReplaceAll(s, "\\n", "\n");
    return s;
}

std::string Unquote(std::string s) {
    ReplaceAll(s, "\"\"", "\"");
    return s;
}

std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    // For "  ab " first is 2 and the last non-blank is at 3, so the length is 3 - 2 + 1 = 2.
    return std::string(s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1));
}

struct State {
    bool localizationHasBeenSet = false;  // the table source was tried
    std::vector<std::string> mLanguages;
    Localization::OldDictionary mOldDictionary;
    // The row under "KEY" holds the language names; other rows hold their texts in the same column
    // order.
    Localization::Dictionary mDictionary;
    int mLanguageIndex = -1;  // -1: the old dictionary serves
    std::string mLanguage;
    engine::Event<const std::string&> onLanguageChanged;
};

// Each world keeps its own table, language and event, so a language chosen
// in one simulated peer is never heard in another. Outside any world there
// is no game to speak to; a state shared by the process would be heard by
// every game.
State& S() {
    engine::World* world = engine::World::CurrentOrNull();
    assert(world && "localization used outside any world");
    // The assert is gone when NDEBUG is defined, so the throw keeps the null world from being used
    // there.
    if (!world) throw std::logic_error("localization used outside any world");
    return engine::WorldLocal<State>::In(*world);
}

// The engine's message broadcast reaches the active bound texts below it.
void RefreshTextsUnder(std::string_view rootName, bool needsCanvas = false) {
    if (!engine::World::CurrentOrNull()) return;
    engine::Entity* root = engine::Entity::Find(rootName);
    if (!root) return;
    // With needsCanvas, an entity that has the right name but no Canvas component is left alone.
    if (needsCanvas && !root->GetComponent<engine::Canvas>()) return;
    root->BroadcastMessage("OnLocalize");
}

}  // namespace

// ByteReader

std::optional<ByteReader> ByteReader::Open(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as stored; ReadLine deals with both kinds of line end itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ByteReader(ss.str());
}

// No value means the data has ended, which callers can tell apart from an empty line.
std::optional<std::string> ByteReader::ReadLine(bool skipEmptyLines) {
    const size_t max = mBuffer.size();
    // Skips all bytes below 32, so besides empty lines any tabs at the start of a line are lost.
    if (skipEmptyLines)
        while (mOffset < max && static_cast<unsigned char>(mBuffer[mOffset]) < 32) ++mOffset;
    if (mOffset >= max) {
        mOffset = max;
        return std::nullopt;
    }
    size_t end = mOffset;
    while (end < max && mBuffer[end] != '\r' && mBuffer[end] != '\n') ++end;
    std::string line = DecodeUtf8(mBuffer.substr(mOffset, end - mOffset));
    // Steps over one line-end byte. After "\r\n" the '\n' is left, and the next call that skips
    // empty lines passes over it.
    mOffset = end < max ? end + 1 : max;
    return line;
}

// Reads one row, which may span several lines. wordStart marks where the current field begins. In
// a,"x,y",b the comma at 1 ends "a", the quote at 2 sets wordStart to 3, the comma at 4 is ignored
// inside quotes, the quote at 6 ends "x,y" and moves wordStart to 8, and "b" is added after the
// loop.
std::optional<std::vector<std::string>> ByteReader::ReadCSV() {
    std::vector<std::string> row;
    bool insideQuotes = false;
    std::string line;
    size_t wordStart = 0;
    size_t scanFrom = 0;
    while (canRead()) {
        if (insideQuotes) {
            std::optional<std::string> next = ReadLine(false);
            if (!next) return std::nullopt;
            // A quoted field goes on over the next line. Everything scanned
            // so far is inside the same quotes, so the scan resumes here
            // instead of from the field's start.
            scanFrom = line.size();
            // Puts back the line break that ReadLine consumed, since inside quotes it is part of
            // the text.
            line += '\n';
            line += BreakLines(std::move(*next));
        } else {
            std::optional<std::string> next = ReadLine(true);
            if (!next) return std::nullopt;
            line = BreakLines(std::move(*next));
            wordStart = 0;
            scanFrom = 0;
        }
        const size_t imax = line.size();
        for (size_t i = scanFrom; i < imax; ++i) {
            const char ch = line[i];
            if (ch == ',') {
                if (!insideQuotes) {
                    row.push_back(line.substr(wordStart, i - wordStart));
                    wordStart = i + 1;
                }
            } else if (ch == '"') {
                if (insideQuotes) {
                    // A quote at the end of the line closes both the field and the row. It returns
                    // here because wordStart still points at this field, and the code after the
                    // loop would add it a second time.
                    if (i + 1 >= imax) {
                        row.push_back(Unquote(line.substr(wordStart, i - wordStart)));
                        return row;
                    }
                    if (line[i + 1] != '"') {
                        row.push_back(Unquote(line.substr(wordStart, i - wordStart)));
                        insideQuotes = false;
                        if (line[i + 1] == ',') {
                            // Steps over the comma after the closing quote; handled by the loop,
                            // it would add the same field again.
                            ++i;
                            wordStart = i + 1;
                        }
                    } else {
                        // Both quotes stay in the line for now; Unquote turns them into one when
                        // the field ends.
                        ++i;  // an escaped quote
                    }
                } else {
                    wordStart = i + 1;
                    insideQuotes = true;
                }
            }
        }
        // Nothing is added when the line ends in a comma, so "a,b," gives two fields and not
        // three.
        if (wordStart < line.size()) {
            // The field is still open, so the next line is joined to it.
            if (insideQuotes) continue;
            row.push_back(line.substr(wordStart));
        }
        return row;
    }
    // Also reached when the data ends inside an open quote; the fields gathered for that row are
    // then dropped.
    return std::nullopt;
}

std::map<std::string, std::string> ByteReader::ReadDictionary() {
    std::map<std::string, std::string> dict;
    while (canRead()) {
        std::optional<std::string> line = ReadLine(true);
        if (!line) break;
        if (line->starts_with("//")) continue;
        // The first '=' splits the line: "title = a=b" gives the key "title" and the value "a=b".
        // A line such as "title=" is skipped.
        const size_t eq = line->find('=');
        // Two non-empty parts; the value may hold further '='.
        if (eq == std::string::npos || eq == 0 || eq + 1 >= line->size()) continue;
        std::string key = Trim(std::string_view(*line).substr(0, eq));
        std::string value = BreakLines(Trim(std::string_view(*line).substr(eq + 1)));
        // A repeated key takes the later value, whereas AddCSV keeps the first.
        dict[std::move(key)] = std::move(value);
    }
    return dict;
}

// Localization

void Localization::EnsureLoaded() {
    State& s = S();
    if (s.localizationHasBeenSet) return;
    // When the stored name differs from the current one, loading goes through SetLanguage and so
    // also raises onLanguageChanged; the direct path does not.
    const std::string stored = engine::PlayerPrefs::GetString(kLanguagePref, kDefaultLanguage);
    // Loading must happen even when that name is already the current one.
    if (stored != s.mLanguage) SetLanguage(stored);
    else LoadAndSelect(stored);
}

std::string Localization::Get(std::string_view key) {
    EnsureLoaded();
    const State& s = S();
    // The table column is tried first, then the old dictionary, and an unknown key comes back as
    // its own text. A key whose row is too short for the column also returns the key, without
    // trying the old dictionary.
    if (s.mLanguageIndex != -1) {
        const auto it = s.mDictionary.find(key);
        if (it != s.mDictionary.end()) {
            const auto index = static_cast<size_t>(s.mLanguageIndex);
            return index < it->second.size() ? it->second[index] : std::string(key);
        }
    }
    const auto old = s.mOldDictionary.find(key);
    return old != s.mOldDictionary.end() ? old->second : std::string(key);
}

bool Localization::Exists(std::string_view key) {
    EnsureLoaded();
    const State& s = S();
    const std::string mobile = std::string(key) + " Mobile";
    return s.mDictionary.contains(mobile) || s.mOldDictionary.contains(mobile) || s.mDictionary.contains(key) ||
           s.mOldDictionary.contains(key);
}

const std::string& Localization::language() {
    State& s = S();
    if (s.mLanguage.empty()) {
        // Asking for the known languages loads the table, so its first language can stand in when
        // no preference is stored.
        const auto& known = knownLanguages();
        const std::string fallback = known.empty() ? std::string(kDefaultLanguage) : known.front();
        s.mLanguage = engine::PlayerPrefs::GetString(kLanguagePref, fallback);
        LoadAndSelect(s.mLanguage);
    }
    return s.mLanguage;
}

void Localization::SetLanguage(const std::string& value) {
    State& s = S();
    if (value == s.mLanguage) return;
    s.mLanguage = value;
    LoadAndSelect(value);
    const std::string now = s.mLanguage;  // a listener may change it again
    // Loading may have fallen back to another language, so listeners are told the one now in use
    // and not the one asked for.
    s.onLanguageChanged.Invoke(now);
}

const std::vector<std::string>& Localization::knownLanguages() {
    State& s = S();
    if (!s.localizationHasBeenSet) LoadDictionary(engine::PlayerPrefs::GetString(kLanguagePref, kDefaultLanguage));
    return s.mLanguages;
}

engine::Event<const std::string&>& Localization::onLanguageChanged() { return S().onLanguageChanged; }

const Localization::Dictionary& Localization::dictionary() {
    EnsureLoaded();
    return S().mDictionary;
}

void Localization::SetDictionary(Dictionary value) {
    State& s = S();
    // An empty dictionary counts as not loaded, so the next look-up tries the table asset again.
    s.localizationHasBeenSet = !value.empty();
    s.mDictionary = std::move(value);
    // The old index may point at a different column in the new table, so the language is looked up
    // again by name.
    s.mLanguageIndex = -1;
    if (!s.mLanguage.empty()) SelectLanguage(s.mLanguage);
}

bool Localization::LoadCSV(const std::string& bytes) {
    State& s = S();
    ByteReader reader(bytes);
    std::optional<std::vector<std::string>> header = reader.ReadCSV();
    // A header needs the key column and at least one language. Returning here leaves the earlier
    // table and language list untouched.
    if (!header || header->size() < 2) return false;
    // Whatever the first cell holds (a byte-order mark, another word), it is
    // the key column.
    (*header)[0] = "KEY";
    s.mLanguages.assign(header->begin() + 1, header->end());
    s.mDictionary.clear();
    // The header is stored like any other row, under "KEY", which is where SelectLanguage looks
    // for the language names.
    AddCSV(std::move(*header));
    while (std::optional<std::vector<std::string>> row = reader.ReadCSV()) AddCSV(std::move(*row));
    return true;
}

void Localization::AddCSV(std::vector<std::string> row) {
    // A row with a key but no text is ignored.
    if (row.size() < 2) return;
    for (const auto& field : row)
        if (field.empty()) return;  // a key missing a text is missing in every language
    std::string key = std::move(row.front());
    std::vector<std::string> texts(std::make_move_iterator(row.begin() + 1), std::make_move_iterator(row.end()));
    auto& dict = S().mDictionary;
    if (dict.contains(key)) {
        DLoger::LError("Unable to add '" + key +
                       "' to the Localization dictionary.\nAn item with the same key has already been added.");
        return;
    }
    dict.emplace(std::move(key), std::move(texts));
}

bool Localization::LoadDictionary(const std::string& value) {
    State& s = S();
    const engine::TextAsset* asset = nullptr;
    if (!s.localizationHasBeenSet) asset = ResLoader::Load<engine::TextAsset>(kAssetName);
    // Set whether or not the asset was found, so a missing table is searched for once and not at
    // every look-up.
    s.localizationHasBeenSet = true;
    if (asset) {
        if (LoadCSV(asset->text())) return true;
        DLoger::LError("本地化表“" + std::string(kAssetName) + "”没有可用的表头");
    }
    // The language name doubles as an asset name here: "French" looks for a key=value asset called
    // "French".
    if (!value.empty() && engine::Resources::Exists(value)) {
        if (const auto* old = ResLoader::Load<engine::TextAsset>(value)) {
            ByteReader reader(old->text());
            Set(value, reader.ReadDictionary());
            return true;
        }
    }
    return false;
}

bool Localization::LoadAndSelect(const std::string& value) {
    State& s = S();
    if (!value.empty()) {
        // Loads only when there is no table yet; with one in memory, changing the language just
        // picks another column.
        if (s.mDictionary.empty() && !LoadDictionary(value)) return false;
        if (SelectLanguage(value)) return true;
        if (s.mDictionary.contains("KEY")) {
            // An unknown name must not cost the whole table for the rest of
            // the run: take the default language, or the first there is.
            std::string fallback(kDefaultLanguage);
            if (!SelectLanguage(fallback) && !s.mLanguages.empty()) {
                fallback = s.mLanguages.front();
                // This can fail too, when SetDictionary brought a table whose columns differ from
                // mLanguages.
                if (!SelectLanguage(fallback)) fallback.clear();
            }
            if (!fallback.empty()) {
                DLoger::LError("本地化表没有语言“" + value + "”，改用“" + fallback + "”");
                return true;
            }
        }
    }
    // A language loaded by Set has no table column, so SelectLanguage fails for it; its filled old
    // dictionary still counts as success.
    if (!s.mOldDictionary.empty()) return true;
    s.mOldDictionary.clear();
    s.mDictionary.clear();
    // An empty name also removes the stored preference, so the next load starts from the default
    // language.
    if (value.empty()) engine::PlayerPrefs::DeleteKey(kLanguagePref);
    return false;
}

bool Localization::SelectLanguage(const std::string& language) {
    State& s = S();
    // Cleared before the search, so after a failed one Get reads the old dictionary and not a
    // column of the former language.
    s.mLanguageIndex = -1;
    if (s.mDictionary.empty()) return false;
    const auto header = s.mDictionary.find("KEY");
    if (header == s.mDictionary.end()) return false;
    for (size_t i = 0; i < header->second.size(); ++i) {
        if (header->second[i] != language) continue;
        s.mOldDictionary.clear();
        // Names and texts both lost their first cell, so the positions match: with the header
        // KEY,English,French, French is at 1 and its texts are at index 1 of each row.
        s.mLanguageIndex = static_cast<int>(i);
        s.mLanguage = language;
        engine::PlayerPrefs::SetString(kLanguagePref, language);
        // Has to come after the index and language are set, because texts that refresh now look up
        // their keys in the new column.
        RefreshTextsUnder("UICanvas");
        RefreshTextsUnder("UICanvas3D");
        return true;
    }
    return false;
}

void Localization::Set(const std::string& languageName, std::map<std::string, std::string> dictionary) {
    State& s = S();
    s.mLanguage = languageName;
    engine::PlayerPrefs::SetString(kLanguagePref, languageName);
    s.mOldDictionary =
        OldDictionary(std::make_move_iterator(dictionary.begin()), std::make_move_iterator(dictionary.end()));
    // Tried once per world, like the CSV: the missing table is not looked
    // for again at every look-up.
    s.localizationHasBeenSet = true;
    // With -1, Get skips the table and reads the old dictionary that was just filled.
    s.mLanguageIndex = -1;
    s.mLanguages = {languageName};
    RefreshTextsUnder("Canvas", /*needsCanvas=*/true);
}

// Forgets what was loaded, so the next look-up loads again. The stored language preference and the
// subscribers of onLanguageChanged stay.
void Localization::Reset() {
    State& s = S();
    s.localizationHasBeenSet = false;
    s.mLanguages.clear();
    s.mOldDictionary.clear();
    s.mDictionary.clear();
    s.mLanguageIndex = -1;
    s.mLanguage.clear();
}

// Logs the language names and then, for each language, the distinct characters its column uses;
// texts "abba" and "bc" give "abc". The "KEY" row is included, so the letters of the language
// names count too.
void Localization::GetDummyTextOfAllLanguage() {
    EnsureLoaded();
    const State& s = S();
    std::string names;
    for (const auto& l : s.mLanguages) names += (names.empty() ? "" : ",") + l;
    DLoger::L(names, LogLevel::Test);
    for (size_t column = 0; column < s.mLanguages.size(); ++column) {
        std::set<char32_t> seen;
        std::string chars;
        for (const auto& [key, texts] : s.mDictionary) {
            if (column >= texts.size()) continue;
            const std::string& text = texts[column];
            for (size_t i = 0; i < text.size();) {
                const char32_t cp = engine::utf8::Next(text, i);
                // The set decides whether a character is new, while chars keeps the order of first
                // appearance. Working on code points keeps multi-byte characters whole.
                if (seen.insert(cp).second) engine::utf8::Append(chars, cp);
            }
        }
        DLoger::L(s.mLanguages[column] + "：" + chars, LogLevel::Test);
    }
}

}  // namespace game
