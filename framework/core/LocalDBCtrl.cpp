/*
 * Reads and writes typed device settings through one preferences backend, created on first use.
 * Named accessors reduce to the typed calls, which forward to that backend, and booleans travel as
 * integers. Some getters store their default when the key is absent, others only return a
 * fallback. Offline player documents share the same store: they are parsed, stamped with the
 * caller's id and credentials, and returned as JSON text. The cached boolean property sits on top
 * and goes to the store for its first read and for every write.
 */
#include "framework/core/LocalDBCtrl.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/app/OutsideJson.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "framework/core/DLoger.h"
#include "framework/tools/ResLoader.h"

namespace game {
namespace {

using engine::PlayerPrefs;

constexpr std::string_view kPlayerDataTemplate = "1Data/PLAYER_DATA";

// A type without a name falls back to its number, so its key still differs from the others: if 999
// had no name, its shell would be kept under "999SelectedShell".
std::string TankKeyName(TankType type) {
    const std::string_view name = TankTypeName(type);
    return name.empty() ? std::to_string(static_cast<int32_t>(type)) : std::string(name);
}

// Accepts the text only when all of it is one 32-bit decimal number. "12" gives 12 and "-5" gives
// -5; "12a" stops before the end, "+12" has a sign from_chars does not take, and "3000000000" is
// out of range, so these give nullopt.
std::optional<int32_t> ParseId(std::string_view id) {
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (id.empty() || ec != std::errc() || end != id.data() + id.size()) return std::nullopt;
    return value;
}

}  // namespace

// --- backends ----------------------------------------------------------------

BaseDataBase& BaseDataBase::CurrentDataBase() {
    // One per process: the device's preferences file is.
    static const std::unique_ptr<BaseDataBase> current = std::make_unique<PrefsDataBase>();
    return *current;
}

// Runs inside the first CurrentDataBase() call, so both credential keys are marked before this
// backend reads or writes anything.
PrefsDataBase::PrefsDataBase() {
    PlayerPrefs::ProtectKey(LocalDBCtrl::strPPW);
    PlayerPrefs::ProtectKey(LocalDBCtrl::strAccountPW);
}

void PrefsDataBase::SetFloat(std::string_view key, float f) { PlayerPrefs::SetFloat(key, f); }
void PrefsDataBase::SetInt(std::string_view key, int v) { PlayerPrefs::SetInt(key, v); }
void PrefsDataBase::SetString(std::string_view key, std::string_view str) { PlayerPrefs::SetString(key, str); }
float PrefsDataBase::GetFloat(std::string_view key) { return PlayerPrefs::GetFloat(key); }
int PrefsDataBase::GetInt(std::string_view key) { return PlayerPrefs::GetInt(key); }
std::string PrefsDataBase::GetString(std::string_view key) { return PlayerPrefs::GetString(key); }
bool PrefsDataBase::HasKey(std::string_view key) { return PlayerPrefs::HasKey(key); }
void PrefsDataBase::DeleteAll() { PlayerPrefs::DeleteAll(); }
void PrefsDataBase::DeleteKey(std::string_view key) { PlayerPrefs::DeleteKey(key); }
void PrefsDataBase::Save() { PlayerPrefs::Save(); }

// --- typed values --------------------------------------------------------------

void LocalDBCtrl::SetFloat(std::string_view key, float f) { BaseDataBase::CurrentDataBase().SetFloat(key, f); }
void LocalDBCtrl::SetInt(std::string_view key, int v) { BaseDataBase::CurrentDataBase().SetInt(key, v); }
void LocalDBCtrl::SetString(std::string_view key, std::string_view str) {
    BaseDataBase::CurrentDataBase().SetString(key, str);
}
float LocalDBCtrl::GetFloat(std::string_view key) { return BaseDataBase::CurrentDataBase().GetFloat(key); }
int LocalDBCtrl::GetInt(std::string_view key) { return BaseDataBase::CurrentDataBase().GetInt(key); }
std::string LocalDBCtrl::GetString(std::string_view key) { return BaseDataBase::CurrentDataBase().GetString(key); }
bool LocalDBCtrl::HasKey(std::string_view key) { return BaseDataBase::CurrentDataBase().HasKey(key); }
void LocalDBCtrl::DeleteAll() { BaseDataBase::CurrentDataBase().DeleteAll(); }
void LocalDBCtrl::DeleteKey(std::string_view key) { BaseDataBase::CurrentDataBase().DeleteKey(key); }
void LocalDBCtrl::Save() { BaseDataBase::CurrentDataBase().Save(); }

void LocalDBCtrl::SetBool(std::string_view key, bool b) { SetInt(key, b ? 1 : 0); }

// Any stored number other than 1 reads as false, 2 included, and so does a missing key.
bool LocalDBCtrl::GetBool(std::string_view key) { return HasKey(key) && GetInt(key) == 1; }

// --- named settings ------------------------------------------------------------

bool LocalDBCtrl::GetIsFirstTimeOpenGame() {
    // The key's presence is the flag, not its value: the 0 stored below makes the next call return
    // false. Deleting the key, or everything, makes the next call true again.
    if (HasKey(strIsFirstTimeOpen)) return false;
    SetInt(strIsFirstTimeOpen, 0);
    return true;
}

void LocalDBCtrl::SetSoundOpen(bool open) { SetBool(strSoundOpen, open); }
bool LocalDBCtrl::GetSoundOpen() {
    // The default has to be stored before the read, because GetBool would report a missing key as
    // false, that is, sound off.
    if (!HasKey(strSoundOpen)) SetBool(strSoundOpen, true);
    return GetBool(strSoundOpen);
}

void LocalDBCtrl::SetBGMusicOpen(bool open) { SetBool(strBgMusicOpen, open); }
bool LocalDBCtrl::GetBGMusicOpen() {
    if (!HasKey(strBgMusicOpen)) SetBool(strBgMusicOpen, true);
    return GetBool(strBgMusicOpen);
}

void LocalDBCtrl::SetQualityLevel(int level) { SetInt(strQualityLevel, level); }
int LocalDBCtrl::GetQualityLevel() {
    // Without this write a missing key would read as 0, the lowest level, instead of 2.
    if (!HasKey(strQualityLevel)) SetInt(strQualityLevel, 2);
    return GetInt(strQualityLevel);
}

void LocalDBCtrl::SetExpertModeLevel(int level) { SetInt(strExpertModeLevel, level); }
int LocalDBCtrl::GetExpertModeLevel() {
    if (!HasKey(strExpertModeLevel)) SetInt(strExpertModeLevel, 0);
    return GetInt(strExpertModeLevel);
}

void LocalDBCtrl::SetHasRate() { SetBool(strHasRate, true); }
bool LocalDBCtrl::GetHasRate() { return GetBool(strHasRate); }

void LocalDBCtrl::SetBackMoveMode(bool back) { SetBool(strBackMoveMode, back); }
bool LocalDBCtrl::GetBackMoveMode() { return GetBool(strBackMoveMode); }

void LocalDBCtrl::SetNickName(std::string_view name) { SetString(strNickName, name); }
std::string LocalDBCtrl::GetNickName() { return GetString(strNickName); }

void LocalDBCtrl::SetSelectedTankType(TankType type) { SetInt(strSelectedTankType, static_cast<int>(type)); }
TankType LocalDBCtrl::GetSelectedTankType() {
    // Checked apart from the validity test below, so that a player who has never chosen gets E1
    // without an error in the log.
    if (!HasKey(strSelectedTankType)) return TankType::E1;
    const int stored = GetInt(strSelectedTankType);
    // An empty name marks a number that is no tank type. The stored value is not corrected, so
    // each later call logs again until a valid type is set.
    if (TankTypeName(static_cast<TankType>(stored)).empty()) {
        DLoger::LError("本地选中的坦克类型无效：" + std::to_string(stored) + "，使用E1");
        return TankType::E1;
    }
    return static_cast<TankType>(stored);
}

void LocalDBCtrl::SetTankSelectedShell(TankType tankType, int shellID) {
    SetInt(TankKeyName(tankType) + std::string(strSelectedShell), shellID);
}
int LocalDBCtrl::GetTankSelectedShellID(TankType tankType) {
    const std::string key = TankKeyName(tankType) + std::string(strSelectedShell);
    // A missing key would read as 0, so -1 keeps "nothing chosen" apart from a stored shell id of
    // 0.
    return HasKey(key) ? GetInt(key) : -1;
}

void LocalDBCtrl::SetNoticeVersion(int version) { SetInt(noticeVersion, version); }
int LocalDBCtrl::GetNoticeVersion() { return HasKey(noticeVersion) ? GetInt(noticeVersion) : -1; }

void LocalDBCtrl::SetNoticeContent(std::string_view content) { SetString(noticeContent, content); }
std::string LocalDBCtrl::GetNoticeContent() {
    // The fallback text is only returned, never stored, so HasKey stays false until a notice is
    // set.
    return HasKey(noticeContent) ? GetString(noticeContent) : std::string("当前公告为空");
}

void LocalDBCtrl::SetGameInfoVersion(std::string_view version) { SetString(strGameInfoVersion, version); }
std::string LocalDBCtrl::GetGameInfoVersion() {
    if (!HasKey(strGameInfoVersion)) SetString(strGameInfoVersion, "-1");
    return GetString(strGameInfoVersion);
}

void LocalDBCtrl::SetQuestPropertyVersion(std::string_view version) { SetString(strQuestPropertyVersion, version); }
std::string LocalDBCtrl::GetQuestPropertyVersion() {
    if (!HasKey(strQuestPropertyVersion)) SetString(strQuestPropertyVersion, "-1");
    return GetString(strQuestPropertyVersion);
}

// The property key is used as given, without a prefix, so it shares one key space with the
// settings above.
void LocalDBCtrl::SetQuestValue(std::string_view propertyKey, std::string_view v) { SetString(propertyKey, v); }
std::string LocalDBCtrl::GetQuestValue(std::string_view propertyKey) { return GetString(propertyKey); }

// --- offline player documents ----------------------------------------------------

void LocalDBCtrl::SetPlayerData(std::string_view id, std::string_view jsonStr) {
    PlayerPrefs::ProtectKey(id);  // the document carries "account_pw"
    SetString(id, jsonStr);
}

// Takes the stored document or, failing that, the shipped template, then writes the id and
// credentials into it. Only a document created for a missing key is stored; for an existing one
// the changes are in the returned text alone, and the caller keeps them through SetPlayerData.
std::string LocalDBCtrl::GetPlayerData(std::string_view id, std::string_view accountid, std::string_view accountpw) {
    const std::optional<int32_t> number = ParseId(id);
    if (!number) {
        DLoger::LError("玩家ID不是数字：" + std::string(id));
        return {};
    }
    PlayerPrefs::ProtectKey(id);

    nlohmann::ordered_json doc;
    bool isNew = false;
    if (HasKey(id)) {
        // A stored document is held to the same nesting limit as a received one.
        doc = engine::ParseOutsideJson<nlohmann::ordered_json>(GetString(id)).value_or(nlohmann::ordered_json());
        // Valid JSON that is not an object, such as "[]", is refused too, as is a failed parse,
        // which arrives here as null. Resetting to null sends both to the template branch below.
        if (!doc.is_object()) {
            // Kept as it is: a broken document is never overwritten here.
            DLoger::LError("本地玩家数据解析失败：" + std::string(id));
            doc = nlohmann::ordered_json();
        }
    }
    if (doc.is_null()) {
        const auto* shipped = ResLoader::Load<engine::TextAsset>(kPlayerDataTemplate);
        if (!shipped) return {};
        // With exceptions off, malformed text gives a discarded value, which is not an object
        // either, so one test covers both cases.
        doc = nlohmann::ordered_json::parse(shipped->text(), nullptr, false);
        if (!doc.is_object()) {
            DLoger::LError("玩家数据模板解析失败：" + std::string(kPlayerDataTemplate));
            return {};
        }
        // False when a broken document sits under the key, which keeps the template from replacing
        // it at the end.
        isNew = !HasKey(id);
    }

    // Stored as a number, while the key keeps the text as passed: "007" stays the key and the
    // field becomes 7.
    doc["id"] = *number;
    // Credentials are replaced as a pair; if either is empty, the document keeps what it had.
    if (!accountid.empty() && !accountpw.empty()) {
        doc["account_id"] = accountid;
        doc["account_pw"] = accountpw;
    }
    // Compact output. Invalid UTF-8, which could come in with the account texts, becomes the
    // replacement character; the default handler would throw.
    const std::string text = doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (isNew) SetString(id, text);
    return text;
}

// --- cached boolean settings -----------------------------------------------------

LocalDBProperty::LocalDBProperty(std::string propertyNameStr, bool defaultV)
    : propertyName(std::move(propertyNameStr)), defaultValue(defaultV) {}

// A stored value wins over the default: with defaultValue true, a missing key is stored as 1 and
// gives true, while a stored 0 gives false. Later calls return the cached value without touching
// the store.
bool LocalDBProperty::V() {
    if (inited_) return v_;
    inited_ = true;
    if (!LocalDBCtrl::HasKey(propertyName)) LocalDBCtrl::SetBool(propertyName, defaultValue);
    v_ = LocalDBCtrl::GetBool(propertyName);
    return v_;
}

// Marks the cache as filled, so a V() after this does not read the store even if it was never
// called before.
void LocalDBProperty::SetV(bool value) {
    inited_ = true;
    v_ = value;
    LocalDBCtrl::SetBool(propertyName, value);
}

}  // namespace game
