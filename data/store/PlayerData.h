#pragma once
// The client's one copy of the logged-in player's document on the account
// server, kept twice: as typed records (the player record and the tank,
// shell, friend, task and task-progress groups) for code that reads fields,
// and as the parsed document, the mirror, for widgets that watch top-level
// keys. Only the server's documents change it: the login content and the
// change, add and remove pushes (messages 50, 51, 53). After a push the
// listeners of every top-level key it names are called with the mirror's
// current value for that key (the whole group for a group key), whether or
// not the value changed; a login calls none.
//
// A document is checked whole before anything is applied: one that cannot be
// applied completely is logged and dropped, and records, mirror and
// listeners stay as they were.
//
// The credentials `account_pw` and `social_pw` never enter the mirror, so no
// widget or listener sees them; the player record holds them.
//
// Main thread only. Listeners must not change the store while they are
// called; such a change is refused.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/store/BaseConnData.h"
#include "data/store/IPlayerData.h"
#include "data/tables/CurrencyType.h"
#include "vocab/ExplosionObjectType.h"
#include "data/tables/TankProperty.h"
#include "vocab/TankType.h"
#include "engine/core/Event.h"

namespace engine {
class World;
}

namespace game {

class PlayerData : public BaseConnData, public IPlayerData {
public:
    using JsonValue = nlohmann::ordered_json;
    using Listener = std::function<void(const JsonValue&)>;

    // The five record groups, in the order the pushes apply them.
    static constexpr std::string_view kGroupNames[] = {"tank", "shell", "friend", "task", "task_record"};

    PlayerData();

    // the running game's store (one per engine world), made on first use
    static PlayerData& In(engine::World& world);
    // The current world's store; outside any world it throws std::logic_error.
    static PlayerData& Singleton();

    // the mirror by top-level key, on Singleton
    // A copy of the member; null when the mirror lacks the key.
    static JsonValue GetValueByKey(std::string_view key);
    // Replaces or adds a member of the mirror alone: no record changes and no
    // listener is called. The client does not call it.
    static void SetValueByKey(std::string_view key, JsonValue value);
    // Called with the key's current value after every push that names the
    // key. Each call adds one more listener; the token removes it.
    [[nodiscard]] static engine::Subscription AddListener(std::string_view key, Listener callback);
    // Removes the listener added under the key; nothing for a key without one.
    static void RemoveListener(std::string_view key, engine::Subscription& listener);
    JsonValue GetValueByKeyInternal(std::string_view key) const;
    void SetValueByKeyInternal(std::string_view key, JsonValue value);
    [[nodiscard]] engine::Subscription AddListenerInternal(std::string_view key, Listener callback);
    void RemoveListenerInternal(std::string_view key, engine::Subscription& listener);

    // feeding, from the account-server client; false when the document was
    // refused (logged, nothing changed)
    bool InitByJsonString(const JsonValue& content);  // the login reply's "content"
    bool ReceiveChangeJdata(const JsonValue& delta);  // 50
    bool ReceiveAddJdata(const JsonValue& adata);     // 51
    bool ReceiveRemoveJdata(const JsonValue& rdata);  // 53
    // Over the connection this data belongs to; the client's store has none
    // and sends nothing.
    void Send(uint16_t msg, const JsonValue& jdata);

    // reading
    const PlayerDataClass* MainData() const override { return playerData_.get(); }
    // Valid until the store next changes; copy what must be kept.
    const JsonValue& MainJData() const { return mainJData_; }
    int GetCurrencyCount(CurrencyType c) const;
    // The stage progress text of E1 to E8; empty for every other tank type.
    std::string GetTankLevels(TankType t) const;

    bool IfTankContainsData(int id) const override { return dicTankData_.contains(id); }
    bool IfHasTank(TankType t) const { return IfTankContainsData(static_cast<int>(t)); }
    const TankDataClass& GetOneTankData(int id) const override;
    const TankDataClass& GetTankData(TankType t) const { return GetOneTankData(static_cast<int>(t)); }
    const std::map<int, TankDataClass>& GetAllTankData() const override { return dicTankData_; }
    // 0 for a tank not held.
    int GetTankPropertyLevel(TankType t, TankProperty p) const;
    int GetTankComponents(TankType t) const;
    // From the tank's TankProperties row and its record, in 32-bit integer
    // arithmetic (wrapping, as the server computes it). 0, with an error
    // line, when the row or the tank is missing.
    int GetTankPropertyValue(TankType t, TankProperty p) const;
    // From the tank's TankProperties row alone; 0, with an error line, without one.
    float GetTankFixedPropertyValue(TankType t, TankFixedProperty p) const;

    bool IfShellContainsData(int id) const override { return dicShellData_.contains(id); }
    bool IfHasShell(ExplosionObjectType s) const { return IfShellContainsData(static_cast<int>(s)); }
    const ShellDataClass& GetOneShellData(int id) const override;
    const ShellDataClass& GetShellData(ExplosionObjectType s) const { return GetOneShellData(static_cast<int>(s)); }
    const std::map<int, ShellDataClass>& GetAllShellData() const override { return dicShellData_; }

    bool IfFriendContainsData(int id) const override { return dicFriendData_.contains(id); }
    const FriendDataClass& GetOneFriendData(int id) const override;
    const std::map<int, FriendDataClass>& GetAllFriendData() const override { return dicFriendData_; }

    bool IfTaskContainsData(int id) const override { return dicTaskData_.contains(id); }
    const TaskDataClass& GetOneTaskData(int id) const override;
    const std::map<int, TaskDataClass>& GetAllTaskData() const override { return dicTaskData_; }

    bool IfTask_recordContainsData(int id) const override { return dicTask_recordData_.contains(id); }
    const Task_recordDataClass& GetOneTask_recordData(int id) const override;
    const std::map<int, Task_recordDataClass>& GetAllTask_recordData() const override { return dicTask_recordData_; }

    // key-based access to the player record (defaults before the first login)
    int GetInt(std::string_view key) const;
    std::string GetString(std::string_view key) const;
    DateTime GetDate(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    float GetFloat(std::string_view) const { return 0; }
    void Set(std::string_view key, int32_t v);
    void Set(std::string_view key, std::string_view v);
    void Set(std::string_view key, const char* v) { Set(key, std::string_view(v ? v : "")); }
    void Set(std::string_view key, const std::string& v) { Set(key, std::string_view(v)); }
    void Set(std::string_view key, DateTime v);
    void Set(std::string_view key, bool v);
    void Set(std::string_view, float) {}

    // Kept out of the mirror.
    static bool IsCredentialKey(std::string_view key);

private:
    struct Groups;

    bool CanChange(std::string_view what) const;
    void SendEvent(const JsonValue& document);

    std::unique_ptr<PlayerDataClass> playerData_;
    JsonValue mainJData_;
    std::map<std::string, engine::Event<const JsonValue&>, std::less<>> dicEvent_;
    std::map<int, TankDataClass> dicTankData_;                // by TankType value
    std::map<int, ShellDataClass> dicShellData_;              // by ExplosionObjectType value
    std::map<int, FriendDataClass> dicFriendData_;            // by friend id
    std::map<int, TaskDataClass> dicTaskData_;                // by task id
    std::map<int, Task_recordDataClass> dicTask_recordData_;  // by TaskType value
    int notifying_ = 0;
};

}  // namespace game
