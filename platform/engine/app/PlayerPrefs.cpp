/*
 * Keeps typed values by key in one process-wide store, backed by a JSON file in the data folder.
 * The first access loads the file, changes stay in memory and mark the store dirty, and a save,
 * also triggered when the application quits, writes everything at once. Values of protected keys
 * are opened with the device key on first read and sealed again only after a change. A file that
 * could be neither read nor moved aside blocks saving, so its content is not lost.
 */
#include "engine/app/PlayerPrefs.h"

#include <openssl/crypto.h>

#include <filesystem>
#include <set>

#include "engine/app/Application.h"
#include "engine/app/AtomicFile.h"
#include "engine/app/DeviceKey.h"
#include "engine/app/Hex.h"
#include "engine/app/PrefsFile.h"
#include "engine/app/SealedValue.h"
#include "engine/core/Debug.h"
#include "engine/core/Event.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
constexpr const char* FILE_NAME = "prefs.json";

// A sealed entry passes through three states. Loaded: record is SealedText and sealedHex has its
// hex. Opened: record is the plain value and sealedHex is still there. Changed: record is plain
// and sealedHex is empty, which tells the next save to seal it.
struct Entry {
    PrefsRecord record;     // SealedText until first read
    std::string sealedHex;  // the sealed form of record, reused until the value changes
    bool sealed = false;    // kept sealed at rest; once sealed, always sealed
    bool unreadableReported = false;
};

PrefsRecord ToRecord(PrefsValue value) {
    return std::visit([](auto&& v) { return PrefsRecord(std::move(v)); }, std::move(value));
}

// Empty for a value that is still sealed. The test is made at compile time, so no PrefsValue is
// ever built from a SealedText.
std::optional<PrefsValue> ToValue(const PrefsRecord& record) {
    return std::visit(
        [](const auto& v) -> std::optional<PrefsValue> {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, SealedText>) return std::nullopt;
            else return PrefsValue(v);
        },
        record);
}

// The bound of what a log line may say about a key: its name, never its value.
std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

class Store {
public:
    // values
    template <typename T>
    T Get(std::string_view key, T defaultValue) {
        Entry* entry = Find(key);
        if (entry == nullptr || !Open(key, *entry)) return defaultValue;
        // The stored type must match exactly, with no conversion: a key set as int 5 and read as
        // float gives the default.
        if (const T* value = std::get_if<T>(&entry->record)) return *value;
        return defaultValue;
    }

    // Text is checked before the store is touched, so a refused call leaves the old value in place
    // and does not mark the store dirty.
    void Set(std::string_view key, PrefsValue value) {
        if (!PrefsFile::IsUtf8(key)) {
            Debug::LogError("PlayerPrefs: refused a key that is not UTF-8");
            return;
        }
        if (const auto* text = std::get_if<std::string>(&value); text != nullptr && !PrefsFile::IsUtf8(*text)) {
            Debug::LogError("PlayerPrefs: refused the value for " + Quoted(key) + ": it is not UTF-8");
            return;
        }
        EnsureLoaded();
        PrefsRecord record = ToRecord(std::move(value));
        // Setting an equal value does nothing, which avoids a needless save. A value not yet
        // opened never compares equal to a plain one, so setting it always replaces it, and no
        // device key is needed for that.
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            it = entries_.emplace(std::string(key), Entry{}).first;
        } else if (it->second.record == record && (it->second.sealed || !protectedKeys_.contains(key))) {
            return;  // unchanged; a sealed value keeps its sealed bytes
        }
        Entry& entry = it->second;
        const bool sealed = entry.sealed || protectedKeys_.contains(key);
        entry.record = std::move(record);
        // Without this the next save would write the old sealed bytes in place of the new value.
        entry.sealedHex.clear();
        entry.sealed = sealed;
        entry.unreadableReported = false;
        dirty_ = true;
    }

    // Does not open the value: a protected one that cannot be opened is still present, though
    // reading it gives the default.
    bool Has(std::string_view key) { return Find(key) != nullptr; }

    void Delete(std::string_view key) {
        EnsureLoaded();
        if (auto it = entries_.find(key); it != entries_.end()) {
            // The entry's sealed mark goes with it. If the key is set again, it is sealed only if
            // it was registered through Protect.
            entries_.erase(it);
            dirty_ = true;
        }
    }

    void DeleteAll() {
        EnsureLoaded();
        if (entries_.empty()) return;
        entries_.clear();
        dirty_ = true;
    }

    // protection
    void Protect(std::string_view key) {
        // Registering does not load the file, so keys can be protected before the data folder is
        // chosen.
        protectedKeys_.emplace(key);
        if (!loaded_) return;  // applied when the file is read
        if (auto it = entries_.find(key); it != entries_.end() && !it->second.sealed) {
            // sealedHex is still empty here, so the next save seals the value and the plain text
            // leaves the file.
            it->second.sealed = true;
            dirty_ = true;
        }
    }

    // Tells only whether the key was registered in this run; an entry that was sealed in the file
    // alone gives false.
    bool IsProtected(std::string_view key) const { return protectedKeys_.contains(key); }

    // persistence
    fs::path FilePath() const { return fs::path(Application::persistentDataPath()) / FILE_NAME; }

    // Reads the file even if it is loaded already. Unsaved changes are dropped without a warning,
    // while the registered protected keys stay.
    void Reload() { Load(Application::persistentDataPath()); }

    // The dirty mark is cleared only after a successful write, so a save that fails can be tried
    // again. With nothing changed it succeeds without touching the file.
    bool Save() {
        EnsureLoaded();
        if (!dirty_) return true;
        // Only another load lifts this block.
        if (saveBlocked_) {
            Debug::LogError("PlayerPrefs: not saved: " + (fs::path(folder_) / FILE_NAME).string() +
                            " could not be read or moved aside, and saving would overwrite it");
            return false;
        }
        std::optional<PrefsRecords> records = RecordsForFile();
        if (!records) return false;
        const std::optional<std::string> text = PrefsFile::Encode(*records);
        if (!text) {
            Debug::LogError("PlayerPrefs: not saved: the store holds text that is not UTF-8");
            return false;
        }
        // The error is not checked: if the folder is still missing, the write below fails and logs
        // it.
        std::error_code ec;
        fs::create_directories(folder_, ec);
        // Owner-only: the file holds the player's own data.
        if (!AtomicFile::Write(fs::path(folder_) / FILE_NAME, *text, 0600)) return false;
        dirty_ = false;
        return true;
    }

private:
    // The folder is compared on each access, so a changed data path takes effect at the next call,
    // which loads that folder's file.
    void EnsureLoaded() {
        const std::string folder = Application::persistentDataPath();
        if (loaded_ && folder == folder_) return;
        if (loaded_ && dirty_)
            Debug::LogWarning("PlayerPrefs: the data folder changed from " + folder_ +
                              "; values not saved there are dropped");
        Load(folder);
    }

    Entry* Find(std::string_view key) {
        EnsureLoaded();
        const auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }

    // All state is reset before the file is read, so each early return leaves a usable, empty
    // store that counts as loaded.
    void Load(const std::string& folder) {
        // Subscribed once, at the first load; later loads find the subscription active and do not
        // add a second save on quit.
        if (!quitSave_.active()) quitSave_ = Application::quitting().Subscribe([this] { Save(); });
        entries_.clear();
        folder_ = folder;
        loaded_ = true;
        dirty_ = false;
        saveBlocked_ = false;

        const fs::path path = fs::path(folder) / FILE_NAME;
        const AtomicFile::ReadResult read = AtomicFile::Read(path);
        if (read.status == AtomicFile::ReadStatus::Missing) return;
        if (read.status == AtomicFile::ReadStatus::Failed) {
            Debug::LogError("PlayerPrefs: " + path.string() +
                            " cannot be read; the store starts empty and is not saved");
            // Starting empty and then saving would replace a file that may be readable on a later
            // run.
            saveBlocked_ = true;
            return;
        }
        PrefsFile::Decoded decoded = PrefsFile::Decode(read.bytes);
        for (auto& [key, record] : decoded.records) {
            Entry entry;
            if (auto* sealed = std::get_if<SealedText>(&record)) {
                entry.sealed = true;
                // Copied before record is moved from below, since sealed points into it.
                entry.sealedHex = sealed->hex;
            }
            entry.record = std::move(record);
            if (!entry.sealed && protectedKeys_.contains(key)) {
                entry.sealed = true;  // a plain credential from an earlier version
                dirty_ = true;
            }
            entries_.emplace(key, std::move(entry));
        }
        // The dirty mark may be set by now, so that plain values of protected keys get sealed at
        // the next save.
        if (decoded.parsed && decoded.problems.empty()) return;

        for (const std::string& problem : decoded.problems)
            Debug::LogError("PlayerPrefs: " + path.string() + ": " + problem);
        // One problem is enough to move the whole file aside, but the values that could be read
        // stay in memory.
        const auto aside = AtomicFile::MoveAside(path);
        if (!aside) {
            saveBlocked_ = true;
            return;
        }
        Debug::LogError("PlayerPrefs: the broken store was moved to " + aside->string() + "; the store starts with " +
                        std::to_string(entries_.size()) + " readable values");
        // The readable values must reach a file again even if nothing changes.
        dirty_ = !entries_.empty();
    }

    // Opens a sealed value on first read. False when it does not open.
    bool Open(std::string_view key, Entry& entry) {
        const auto* sealed = std::get_if<SealedText>(&entry.record);
        if (sealed == nullptr) return true;
        if (entry.unreadableReported) return false;  // no retry until the file is read again
        // Stays empty if there is no device key, the hex is bad, the seal does not open or the
        // opened text does not decode. All four end the same way below.
        std::optional<PrefsValue> value;
        if (auto deviceKey = DeviceKey::Load(folder_, false)) {
            const auto bytes = HexDecode(sealed->hex);
            const auto plain =
                bytes ? SealedValue::Open(*deviceKey, key,
                                          std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))
                      : std::nullopt;
            // Wiped whether or not the value opened.
            OPENSSL_cleanse(deviceKey->data(), deviceKey->size());
            if (plain) value = PrefsFile::DecodeValue(*plain);
        }
        if (!value) {
            // The record and its sealedHex are left alone, so a later save writes the unreadable
            // value back unchanged and it may still open once the right key is back.
            entry.unreadableReported = true;
            Debug::LogError("PlayerPrefs: the protected value of " + Quoted(key) +
                            " does not open (changed, or sealed under another device key); it reads as the default");
            return false;
        }
        // sealedHex stays: an unchanged value is saved with the same bytes.
        entry.record = ToRecord(std::move(*value));
        return true;
    }

    // The file's records: sealed entries sealed, never in the clear. Empty
    // (and logged) when a value that must be sealed cannot be.
    std::optional<PrefsRecords> RecordsForFile() {
        PrefsRecords records;
        std::optional<DeviceKey::Bytes> deviceKey;
        // The device key is loaded at most once per save, and only when some value needs sealing:
        // three changed values mean one load and three seals, while unchanged ones need no key and
        // so never cause one to be made.
        bool keyTried = false;
        bool ok = true;
        for (auto& [key, entry] : entries_) {
            if (!entry.sealed) {
                records.emplace(key, entry.record);
                continue;
            }
            if (entry.sealedHex.empty()) {
                if (!keyTried) {
                    keyTried = true;
                    deviceKey = DeviceKey::Load(folder_, true);
                }
                // An unopened value still has its sealed form, so this one is plain.
                const std::optional<PrefsValue> plain = ToValue(entry.record);
                std::optional<std::string> sealed;
                if (deviceKey && plain) {
                    std::string text = PrefsFile::EncodeValue(*plain);
                    // The entry's key goes into the seal as well, and opening passes the same one.
                    sealed = SealedValue::Seal(*deviceKey, key, text);
                    OPENSSL_cleanse(text.data(), text.size());
                }
                if (!sealed) {
                    Debug::LogError("PlayerPrefs: not saved: the value of " + Quoted(key) + " cannot be protected");
                    // Leaves the loop instead of returning, so that the device key is still wiped
                    // below. One value that cannot be sealed stops the whole save.
                    ok = false;
                    break;
                }
                // Kept in the entry, so if writing the file fails, the next save reuses these
                // bytes.
                entry.sealedHex = HexEncode(
                    std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(sealed->data()), sealed->size()), false);
            }
            records.emplace(key, SealedText{entry.sealedHex});
        }
        if (deviceKey) OPENSSL_cleanse(deviceKey->data(), deviceKey->size());
        if (!ok) return std::nullopt;
        return records;
    }

    // std::less<> lets a string_view be looked up without building a string first.
    std::map<std::string, Entry, std::less<>> entries_;
    // Not written to the file and not cleared by a load, which applies it to the entries it reads.
    std::set<std::string, std::less<>> protectedKeys_;
    // The folder of the last load; saving and the device key use it, so values go back to where
    // they came from.
    std::string folder_;
    bool loaded_ = false;
    // True when memory holds something the file does not, including a value that only needs
    // sealing.
    bool dirty_ = false;
    bool saveBlocked_ = false;  // the file on disk could not be read nor moved aside
    Subscription quitSave_;
};

// Built on the first call, which reads no file yet; the quit listener holds a pointer to this one
// object.
Store& TheStore() {
    static Store store;
    return store;
}
}  // namespace

// The type is named so that reading asks for the same alternative that SetInt stores.
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return TheStore().Get<int32_t>(key, defaultValue); }
void PlayerPrefs::SetInt(std::string_view key, int value) { TheStore().Set(key, static_cast<int32_t>(value)); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return TheStore().Get<float>(key, defaultValue);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) { TheStore().Set(key, value); }
// Returns a copy, so the text stays valid after the key is changed or deleted.
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return TheStore().Get<std::string>(key, std::string(defaultValue));
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { TheStore().Set(key, std::string(value)); }
bool PlayerPrefs::HasKey(std::string_view key) { return TheStore().Has(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { TheStore().Delete(key); }
void PlayerPrefs::DeleteAll() { TheStore().DeleteAll(); }

bool PlayerPrefs::Save() { return TheStore().Save(); }
void PlayerPrefs::Reload() { TheStore().Reload(); }
// Follows the current data path and not the folder last loaded, and works before anything is
// loaded.
std::string PlayerPrefs::filePath() { return TheStore().FilePath().string(); }

void PlayerPrefs::ProtectKey(std::string_view key) { TheStore().Protect(key); }
bool PlayerPrefs::IsKeyProtected(std::string_view key) { return TheStore().IsProtected(key); }

}  // namespace engine
