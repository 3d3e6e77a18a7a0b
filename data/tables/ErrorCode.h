/*
 * Declares a 16-bit enumeration for each kind of reply listed here, built from a list macro of
 * name and number pairs. A number has meaning only beside the kind of reply it came in: 11 is
 * NoRenameCard for a rename, NoEnoughDiamond for a tank and NoEnoughCoin for a shell. A reader
 * must therefore pick the enumeration from the request before it casts the number. Names such as
 * Success and DontHaveTank can stand in several lists because members are scoped to their own
 * enumeration.
 */
#pragma once
// The error codes that lead the account server's replies. They travel as
// 16-bit numbers; 0 is success in each. The lobby builds some localization
// keys from the member names, so the spellings (FriendAlreadyInvetied ...)
// are the shared ones.
#include <cstdint>

#include "vocab/EnumText.h"

namespace game {

// X is the name of a macro that the list applies to each pair, so one list can serve both the
// enumerators and their texts. Only white space parts the pairs, and a backslash ends each line
// but the last; a missing one cuts the list short. Numbers are written out, not counted, so an
// entry added in between does not move the others. A number must fit 0 to 65535, and changing one
// changes what the other side of the connection reads.
#define GAME_ERROR_CODES(X) \
    X(Success, 0) \
    X(Failed, 10)
// The list goes in as a bare name: a function-like macro without parentheses is not expanded here,
// so the declaring macro can apply it with an X of its own.
GAME_DECLARE_ENUM(ErrorCode, uint16_t, GAME_ERROR_CODES)

// The login, account-login and registration replies. Account login answers
// a wrong name or password with PIM_PassworkIllegal.
#define GAME_LOGIN_ERROR_CODES(X) \
    X(Success, 0) \
    X(PIM_VersionTooLow, 1) \
    X(PIM_AccountNameLengthError, 2) \
    X(PIM_PasswordLengthError, 3) \
    X(PIM_AccountNameIllegal, 4) \
    X(PIM_PassworkIllegal, 5) \
    X(PIM_AccountNameAlreadyRegisted, 6) \
    X(FORBIDDEN_ID, 20) \
    X(FORBIDDEN_IP, 21) \
    X(FORBIDDEN_UDID, 22) \
    X(FORBIDDEN_ID_TEMPORARY, 30)
GAME_DECLARE_ENUM(LoginErrorCode, uint16_t, GAME_LOGIN_ERROR_CODES)

#define GAME_RENAME_ERRCODES(X) \
    X(Success, 0) \
    X(UnKnown, 10) \
    X(NoRenameCard, 11) \
    X(TooLong, 12) \
    X(IllegalWord, 13) \
    X(NotSafeStr, 14)
GAME_DECLARE_ENUM(RenameErrcode, uint16_t, GAME_RENAME_ERRCODES)

#define GAME_MATCH_ERROR_CODES(X) \
    X(Success, 0) \
    X(YouAreNotHost, 9) \
    X(VersionNotSame, 10) \
    X(FriendAlreadyInvetied, 11) \
    X(FriendInGameOrAlreadyInRoom, 12) \
    X(FriendNotOnLine, 13) \
    X(IsNotFriend, 14) \
    X(FriendAlreadyInvitiedByOther, 15) \
    X(HasNoEmptySeat, 18) \
    X(PVPVersionTooLow, 20) \
    X(NotRoom, 21) \
    X(CreateRoomFailedNotIdle, 30) \
    X(JoinRoomFailedNotIdle, 31) \
    X(HasBeenKickOutByHost, 32) \
    X(CreateRoomFailedAlreadyInARoom, 33) \
    X(CustomTeamModeNoPermission, 50)
GAME_DECLARE_ENUM(MatchErrorCode, uint16_t, GAME_MATCH_ERROR_CODES)

#define GAME_TANK_ERROR_CODES(X) \
    X(Success, 0) \
    X(DontHaveTank, 10) \
    X(NoEnoughDiamond, 11) \
    X(PropertyLevelReachMax, 12) \
    X(TankLevelReachMax, 13) \
    X(NotAllPropertyReachMax, 14) \
    X(NoEnoughComponent, 15)
GAME_DECLARE_ENUM(TankErrorCode, uint16_t, GAME_TANK_ERROR_CODES)

#define GAME_SHELL_ERROR_CODES(X) \
    X(Success, 0) \
    X(Error, 1) \
    X(DontHaveShell, 10) \
    X(NoEnoughCoin, 11) \
    X(NoEnoughShellFragCount, 12) \
    X(ShellReachMaxLevel, 13) \
    X(ShellNotReachMaxLevel, 20) \
    X(ShellHasNoLeftFrags, 21)
GAME_DECLARE_ENUM(ShellErrorCode, uint16_t, GAME_SHELL_ERROR_CODES)

#define GAME_SIGN_REWARD_ERROR_CODES(X) \
    X(Success, 0) \
    X(AlreadySigned, 10)
GAME_DECLARE_ENUM(SignRewardErrorCode, uint16_t, GAME_SIGN_REWARD_ERROR_CODES)

#define GAME_NEW_PLAYER_GIFT_ERROR_CODES(X) \
    X(Success, 0) \
    X(AlreadySigned, 10)
GAME_DECLARE_ENUM(NewPlayerGiftErrorCode, uint16_t, GAME_NEW_PLAYER_GIFT_ERROR_CODES)

#define GAME_PLAYER_LEVELS_ERROR_CODES(X) \
    X(Success, 0) \
    X(LevelNotUnlocked, 10) \
    X(DontHaveTank, 11) \
    X(LevelIndexOutOfLength, 20)
GAME_DECLARE_ENUM(PlayerLevelsErrorCode, uint16_t, GAME_PLAYER_LEVELS_ERROR_CODES)

#define GAME_TASK_ERROR_CODES(X) \
    X(Success, 0) \
    X(TaskNotFinished, 10) \
    X(TaskBonusAlreadyGot, 11)
GAME_DECLARE_ENUM(TaskErrorCode, uint16_t, GAME_TASK_ERROR_CODES)

#define GAME_BARRAGE_ERROR_CODES(X) \
    X(Success, 0) \
    X(TooLong, 10) \
    X(ContainIllegalWords, 11) \
    X(ContainUnsafeString, 12) \
    X(NoFullScreenCard, 13) \
    X(BarrageTextReachLimit, 14)
GAME_DECLARE_ENUM(BarrageErrorCode, uint16_t, GAME_BARRAGE_ERROR_CODES)

#define GAME_EXCHANGE_ERROR_CODES(X) \
    X(Success, 0) \
    X(NotFound, 10) \
    X(AlreadyGot, 11) \
    X(OneTimeCodeCantDouble, 12) \
    X(Expired, 13)
GAME_DECLARE_ENUM(ExchangeErrorCode, uint16_t, GAME_EXCHANGE_ERROR_CODES)

}  // namespace game
