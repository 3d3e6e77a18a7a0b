/*
 * Generates one string constant for each alert key from a single list. The list macro is expanded
 * inside AltKey, where the stringizing operator turns each identifier into its text, so a constant
 * and its key cannot differ in spelling.
 */
#pragma once
// The localization keys of the framework's alert texts; each key's text is
// its own name.
namespace game {

// A new alert text needs just one more X(...) entry here; the constant follows from it. Renaming
// an entry also changes the key string, so code that passes the same key as a literal has to
// change with it.
#define GAME_ALT_KEYS(X) \
    X(Alt_Succeeded) \
    X(Alt_Failed) \
    X(Alt_AccountLength) \
    X(Alt_PasswordLength) \
    X(Alt_AccountContain) \
    X(Alt_PasswordContain) \
    X(Alt_VersionTooLow) \
    X(Alt_InvalidUserNameOrPassword) \
    X(Alt_RegisterFailed) \
    X(Alt_AccountSameName) \
    X(Alt_PleaseWait) \
    X(Alt_CongratulationsGot) \
    X(Alt_LevelLockedUnlockTank) \
    X(Alt_LevelLockedFinishPreLevel) \
    X(Alt_NoEnoughCoin) \
    X(Alt_NoEnoughCube) \
    X(Alt_NoEnoughDiamond) \
    X(Alt_UnlockParentNode) \
    X(Alt_RequestSent) \
    X(Alt_QuestFinishedGot) \
    X(Alt_QuestFinished) \
    X(Alt_ContentTooLong) \
    X(Alt_FailedSensitiveWords) \
    X(Alt_FailedNotSafeStr) \
    X(Alt_IncorrectID) \
    X(Alt_FriendOffLine) \
    X(Alt_IfConsumeFullScreenCard) \
    X(Alt_NoFullScreenCard) \
    X(Alt_LevelLocked) \
    X(Alt_TankLocked) \
    X(Alt_PleaseBuyGiftBox) \
    X(Alt_GetBattleBox) \
    X(Alt_PurchaseSucceeded) \
    X(Alt_PurchaseFailed) \
    X(Alt_IfConsumeRenameCard) \
    X(Alt_NoRenameCard) \
    X(Alt_HaveGot) \
    X(Alt_NickNameTooLong) \
    X(Alt_NickNameSensitive) \
    X(Alt_NickNameLetterError) \
    X(Alt_ExchangeSucceeded) \
    X(Alt_ExchangeFailed) \
    X(Alt_AD_FreeSupply) \
    X(Alt_AD_PVPExtraCoins) \
    X(Alt_ADRevive) \
    X(Alt_IfQuitGame) \
    X(Alt_SignOut) \
    X(Alt_RateGame)

class AltKey {
public:
// X(Alt_Failed) becomes a constant Alt_Failed holding "Alt_Failed".
#define GAME_ALT_KEY(name) static constexpr const char* name = #name;
    GAME_ALT_KEYS(GAME_ALT_KEY)
#undef GAME_ALT_KEY
};

}  // namespace game
