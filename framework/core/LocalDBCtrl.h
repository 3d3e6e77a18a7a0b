#pragma once
// The device's local key-value store: settings, login data, the cached gate
// list and tables, saved editor maps and one-time flags, as typed values
// (32-bit integer, float, text) under text keys in the engine's preferences.
// LocalDBCtrl is the only way in; it forwards to the current backend, names
// the framework's own keys and gives them accessors with defaults. Booleans
// are stored as 1 and 0. Each subsystem owns the keys it uses.
//
// Credentials ("ppw", "account_pw" and the offline player documents, which
// carry "account_pw") are sealed at rest by the preferences and read back
// transparently; a plain value left by an earlier version is still read and
// is sealed at the next save.
//
// Values are visible to later reads at once and reach the disk on Save (the
// app saves when it pauses or quits). Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "vocab/TankType.h"
#include "framework/core/TObject.h"

namespace game {

// A storage backend, in the order of the preferences' own operations.
class BaseDataBase : public TObject {
public:
    virtual ~BaseDataBase() = default;

    virtual void SetFloat(std::string_view key, float f) = 0;
    virtual void SetInt(std::string_view key, int v) = 0;
    virtual void SetString(std::string_view key, std::string_view str) = 0;
    virtual float GetFloat(std::string_view key) = 0;
    virtual int GetInt(std::string_view key) = 0;
    virtual std::string GetString(std::string_view key) = 0;
    virtual bool HasKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void Save() = 0;

    // The backend in use: a PrefsDataBase made on first use and kept for the process.
    static BaseDataBase& CurrentDataBase();
};

// The engine's preferences. A missing key reads as 0, 0.0 or the empty text,
// and so does a key holding another type.
class PrefsDataBase : public BaseDataBase {
public:
    PrefsDataBase();

    void SetFloat(std::string_view key, float f) override;
    void SetInt(std::string_view key, int v) override;
    void SetString(std::string_view key, std::string_view str) override;
    float GetFloat(std::string_view key) override;
    int GetInt(std::string_view key) override;
    std::string GetString(std::string_view key) override;
    bool HasKey(std::string_view key) override;
    void DeleteAll() override;
    void DeleteKey(std::string_view key) override;
    void Save() override;
};

class LocalDBCtrl : public TObject {
public:
    LocalDBCtrl() = delete;

    // the framework's own keys
    static constexpr std::string_view strIsFirstTimeOpen = "IsFirstTimeOpen";
    static constexpr std::string_view strSoundOpen = "strSoundOpen";  // the key itself begins with "str"
    static constexpr std::string_view strBgMusicOpen = "BgMusicOpen";
    static constexpr std::string_view strQualityLevel = "QualityLevel";
    static constexpr std::string_view strExpertModeLevel = "ExpertModeLevel";
    static constexpr std::string_view strHasRate = "HasRate";
    static constexpr std::string_view strBackMoveMode = "BackMoveMode";
    static constexpr std::string_view strNickName = "NickName";
    static constexpr std::string_view strSelectedTankType = "SelectedTankType";
    static constexpr std::string_view strGameInfoVersion = "GameInfoVersion";
    static constexpr std::string_view strQuestPropertyVersion = "QuestPropertyVersion";
    static constexpr std::string_view strSelectedShell = "SelectedShell";  // after a tank type's name
    static constexpr std::string_view noticeVersion = "NoticeVersion";
    static constexpr std::string_view noticeContent = "NoticeContent";

    // credentials, sealed at rest
    static constexpr std::string_view strPPW = "ppw";
    static constexpr std::string_view strAccountPW = "account_pw";

    // typed values
    static void SetFloat(std::string_view key, float f);
    static void SetInt(std::string_view key, int v);
    static void SetString(std::string_view key, std::string_view str);
    static float GetFloat(std::string_view key);
    static int GetInt(std::string_view key);
    static std::string GetString(std::string_view key);
    static bool HasKey(std::string_view key);
    static void DeleteAll();
    static void DeleteKey(std::string_view key);
    static void Save();
    static void SetBool(std::string_view key, bool b);
    // True only when the key holds exactly 1.
    static bool GetBool(std::string_view key);

    // named settings; "writes" means a missing key is stored with its default
    static bool GetIsFirstTimeOpenGame();  // true once per installation
    static void SetSoundOpen(bool open);
    static bool GetSoundOpen();  // writes true
    static void SetBGMusicOpen(bool open);
    static bool GetBGMusicOpen();  // writes true
    static void SetQualityLevel(int level);
    static int GetQualityLevel();  // writes 2
    static void SetExpertModeLevel(int level);
    static int GetExpertModeLevel();  // writes 0
    static void SetHasRate();
    static bool GetHasRate();
    static void SetBackMoveMode(bool back);
    static bool GetBackMoveMode();
    static void SetNickName(std::string_view name);
    static std::string GetNickName();
    static void SetSelectedTankType(TankType type);
    // E1 when missing or not a tank type.
    static TankType GetSelectedTankType();
    // Under the tank type's member name followed by "SelectedShell".
    static void SetTankSelectedShell(TankType tankType, int shellID);
    static int GetTankSelectedShellID(TankType tankType);  // -1 when missing
    static void SetNoticeVersion(int version);
    static int GetNoticeVersion();  // -1 when missing
    static void SetNoticeContent(std::string_view content);
    static std::string GetNoticeContent();  // "当前公告为空" when missing
    static void SetGameInfoVersion(std::string_view version);
    static std::string GetGameInfoVersion();  // writes "-1"
    static void SetQuestPropertyVersion(std::string_view version);
    static std::string GetQuestPropertyVersion();  // writes "-1"
    static void SetQuestValue(std::string_view propertyKey, std::string_view v);
    static std::string GetQuestValue(std::string_view propertyKey);

    // The offline player document under the player id as decimal text. A
    // player without one gets the shipped "1Data/PLAYER_DATA" document, which
    // is stored. A stored document that does not parse is logged and left as
    // it is; the shipped one is returned in its place. The empty text when
    // the id is no number or no document can be made.
    static void SetPlayerData(std::string_view id, std::string_view jsonStr);
    static std::string GetPlayerData(std::string_view id, std::string_view accountid, std::string_view accountpw);
};

// One boolean setting, read from the store once and cached: a later change
// made to its key directly is not seen.
class LocalDBProperty : public TObject {
public:
    LocalDBProperty(std::string propertyNameStr, bool defaultV);

    // The first read stores the default when the key is missing.
    bool V();
    void SetV(bool value);

    const std::string propertyName;
    const bool defaultValue;

private:
    bool inited_ = false;
    bool v_ = false;
};

}  // namespace game
