#pragma once
// What the task logic and the value formulas read of the player's document:
// the player record and the five record groups, each by id or whole. A
// record obtained here stays valid until the next login or the push that
// removes it; a getter by id requires the id to be held (test first).
#include <map>

#include "data/store/FriendDataClass.h"
#include "data/store/PlayerDataClass.h"
#include "data/store/ShellDataClass.h"
#include "data/store/TankDataClass.h"
#include "data/store/TaskDataClass.h"
#include "data/store/Task_recordDataClass.h"

namespace game {

class IPlayerData {
public:
    virtual ~IPlayerData() = default;

    // Null until the first login document.
    virtual const PlayerDataClass* MainData() const = 0;

    virtual bool IfTankContainsData(int id) const = 0;
    virtual const TankDataClass& GetOneTankData(int id) const = 0;
    virtual const std::map<int, TankDataClass>& GetAllTankData() const = 0;

    virtual bool IfShellContainsData(int id) const = 0;
    virtual const ShellDataClass& GetOneShellData(int id) const = 0;
    virtual const std::map<int, ShellDataClass>& GetAllShellData() const = 0;

    virtual bool IfFriendContainsData(int id) const = 0;
    virtual const FriendDataClass& GetOneFriendData(int id) const = 0;
    virtual const std::map<int, FriendDataClass>& GetAllFriendData() const = 0;

    virtual bool IfTaskContainsData(int id) const = 0;
    virtual const TaskDataClass& GetOneTaskData(int id) const = 0;
    virtual const std::map<int, TaskDataClass>& GetAllTaskData() const = 0;

    virtual bool IfTask_recordContainsData(int id) const = 0;
    virtual const Task_recordDataClass& GetOneTask_recordData(int id) const = 0;
    virtual const std::map<int, Task_recordDataClass>& GetAllTask_recordData() const = 0;
};

}  // namespace game
