#pragma once
// The fourteen task logics. "record" logics read a counter of the player's
// task-progress record of the row's period; the online-battle logics read
// the daily or weekly statistic of the tank or shell the live task is bound
// to (`task_param_limit`). A period other than daily or weekly counts 0.
#include <cstdint>

#include "data/tables/TaskLogic.h"

namespace game {

// 1001: finished as soon as it exists.
class TaskLogic_Login final : public TaskLogic {
public:
    int logicID() const override { return 1001; }
    int TaskFinishCount() const override { return 1; }

protected:
    bool InitNeedCountAndListenKey() override { return true; }
};

// A counter of the period's task-progress record.
template <int ID, int32_t (Task_recordDataClass::*Counter)() const>
class RecordTaskLogic : public TaskLogic {
public:
    int logicID() const override { return ID; }
    int TaskFinishCount() const override {
        const Task_recordDataClass* r = record();
        return r ? (r->*Counter)() : 0;
    }

protected:
    bool InitNeedCountAndListenKey() override { return NeedCountFromParameters(); }
};

// The daily or weekly statistic of the tank or shell the live task is bound to.
class BattleTaskLogic : public TaskLogic {
public:
    int TaskFinishCount() const override;

protected:
    bool InitNeedCountAndListenKey() override { return NeedCountFromParameters(); }
    // 0 when the player does not hold that tank or shell.
    virtual int32_t Statistic(int boundID, bool weekly) const = 0;
};

template <int ID, int32_t (TankDataClass::*Daily)() const, int32_t (TankDataClass::*Weekly)() const>
class TankTaskLogic : public BattleTaskLogic {
public:
    int logicID() const override { return ID; }

protected:
    int32_t Statistic(int tankID, bool weekly) const override {
        if (!playerData().IfTankContainsData(tankID)) return 0;
        const TankDataClass& tank = playerData().GetOneTankData(tankID);
        return weekly ? (tank.*Weekly)() : (tank.*Daily)();
    }
};

template <int ID, int32_t (ShellDataClass::*Daily)() const, int32_t (ShellDataClass::*Weekly)() const>
class ShellTaskLogic : public BattleTaskLogic {
public:
    int logicID() const override { return ID; }

protected:
    int32_t Statistic(int shellID, bool weekly) const override {
        if (!playerData().IfShellContainsData(shellID)) return 0;
        const ShellDataClass& shell = playerData().GetOneShellData(shellID);
        return weekly ? (shell.*Weekly)() : (shell.*Daily)();
    }
};

class TaskLogic_OpenNormalGiftBox final : public RecordTaskLogic<1002, &Task_recordDataClass::normal_gift_box> {};
class TaskLogic_OpenBattleGiftBox final : public RecordTaskLogic<1003, &Task_recordDataClass::battle_gift_box> {};
class TaskLogic_OpenRoyalGiftBox final : public RecordTaskLogic<1004, &Task_recordDataClass::royal_gift_box> {};
class TaskLogic_UpgradeTankProperty final : public RecordTaskLogic<1101, &Task_recordDataClass::upgrade_tank_property> {
};
class TaskLogic_WinPVPForTargetTime final : public RecordTaskLogic<2001, &Task_recordDataClass::win_pvp> {};
class TaskLogic_GetMagicCube final : public RecordTaskLogic<2002, &Task_recordDataClass::get_magic_cube> {};
class TaskLogic_GetHPCube final : public RecordTaskLogic<2003, &Task_recordDataClass::get_hp_cube> {};

class TaskLogic_PVPTankKillCount final
    : public TankTaskLogic<2101, &TankDataClass::daily_kill, &TankDataClass::weekly_kill> {};
class TaskLogic_PVPTankWin final : public TankTaskLogic<2102, &TankDataClass::daily_win, &TankDataClass::weekly_win> {};
class TaskLogic_PVPTankDamage final
    : public TankTaskLogic<2103, &TankDataClass::daily_damage, &TankDataClass::weekly_damage> {};

class TaskLogic_PVPShellKillCount final
    : public ShellTaskLogic<2201, &ShellDataClass::daily_kill, &ShellDataClass::weekly_kill> {};
class TaskLogic_PVPShellWin final
    : public ShellTaskLogic<2202, &ShellDataClass::daily_win, &ShellDataClass::weekly_win> {};
class TaskLogic_PVPShellDamage final
    : public ShellTaskLogic<2203, &ShellDataClass::daily_damage, &ShellDataClass::weekly_damage> {};

// Every logic, for the registry.
#define GAME_TASK_LOGICS(X) \
    X(TaskLogic_Login) \
    X(TaskLogic_OpenNormalGiftBox) \
    X(TaskLogic_OpenBattleGiftBox) \
    X(TaskLogic_OpenRoyalGiftBox) \
    X(TaskLogic_UpgradeTankProperty) \
    X(TaskLogic_WinPVPForTargetTime) \
    X(TaskLogic_GetMagicCube) \
    X(TaskLogic_GetHPCube) \
    X(TaskLogic_PVPTankKillCount) \
    X(TaskLogic_PVPTankWin) \
    X(TaskLogic_PVPTankDamage) \
    X(TaskLogic_PVPShellKillCount) \
    X(TaskLogic_PVPShellWin) \
    X(TaskLogic_PVPShellDamage)

}  // namespace game
