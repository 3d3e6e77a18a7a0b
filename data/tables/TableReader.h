#pragma once
// The game's tunable data: thirteen configuration tables, each a dictionary
// from row id to a typed row, loaded together on first use. A table comes
// from the local store under "TABLE_" + name when the account server has
// sent a copy before, and otherwise from the shipped text "Tables/" + name.
// The table sync replaces a table while the game runs (ReloadTable); the
// table's refresh event then tells the views that show it. Nothing else
// writes the tables.
//
// Every running game (engine world) has its own tables and refresh events
// (Tables::In), so a host and its clients in one process, or the local
// account server beside a device, each read and reload their own copy.
// TableReader's static members read the current world's tables, for code
// with no object at hand; outside any world they are refused.
//
// A text that does not parse never empties a table: at start the shipped
// text stands in for a stored one, on reload the previous rows stay, and
// both cases are logged with the table's name.
//
// A row reference stays valid until its table is next replaced; a reader
// that keeps a row across reloads holds the shared form (<Name>RowShared),
// which keeps the old row's values. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/tables/TableRows.h"
#include "engine/core/Event.h"

namespace engine {
class World;
}

namespace game {

// The thirteen tables, in load order.
#define GAME_TABLES(X) \
    X(Config) \
    X(GameConfig) \
    X(Game_RandomCube) \
    X(ShellProperties) \
    X(ShellRarityCost) \
    X(SignInNewPlayerReward) \
    X(SignInReward) \
    X(GiftBoxRate) \
    X(StoreItems) \
    X(TankProperties) \
    X(TankUpgradeCost) \
    X(Task) \
    X(TaskConfig)

// The tables of one world: made when the world first asks for them, loaded
// at their first read, destroyed with the world.
class Tables {
public:
    static Tables& In(engine::World& world);

    Tables();
    ~Tables();
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;

    // per table: the rows, replacing them (no event), one row (null when
    // absent), one row kept across reloads, and the event raised after a
    // reload replaced the table
#define GAME_TABLE_MEMBERS(Name) \
    const TableRows<Name##TableData>& Name##Table(); \
    void Set##Name##Table(TableRows<Name##TableData> rows); \
    const Name##TableData* Name##Row(int id); \
    std::shared_ptr<const Name##TableData> Name##RowShared(int id); \
    engine::Event<>& on##Name##TableRefresh();
    GAME_TABLES(GAME_TABLE_MEMBERS)
#undef GAME_TABLE_MEMBERS

    // Row 0 of Config and GameConfig, looked up at every call so a reload
    // shows at the next read. A table without row 0 gives an all-zero row
    // (logged).
    const ConfigTableData& DefaultConfig();
    const GameConfigTableData& DefaultGameConfig();

    // Loads every table from its source; a table whose texts all fail keeps
    // the rows it had.
    void InitAllTable();
    // Replaces one table from JSON text and raises its refresh event. False
    // for a name that is no table (nothing happens) or a text that does not
    // parse (the table keeps its rows; logged).
    bool ReloadTable(std::string_view tableName, std::string_view json);

private:
    struct State;
    // The state, every table loaded once before the first read.
    State& Ready();

    std::unique_ptr<State> state_;
    bool loaded_ = false;
};

// The current world's tables by static members, and what needs no world:
// the shipped texts and the table names. A member that reads tables
// outside any world asserts in debug builds and throws std::logic_error.
class TableReader {
public:
    TableReader() = delete;

    // local-store prefix of a table text received from the server
    static constexpr std::string_view TABLE = "TABLE_";

    // the current world's tables, as Tables' members of the same names
#define GAME_TABLE_ACCESSORS(Name) \
    static const TableRows<Name##TableData>& Name##Table(); \
    static void Set##Name##Table(TableRows<Name##TableData> rows); \
    static const Name##TableData* Name##Row(int id); \
    static std::shared_ptr<const Name##TableData> Name##RowShared(int id); \
    static engine::Event<>& on##Name##TableRefresh();
    GAME_TABLES(GAME_TABLE_ACCESSORS)
#undef GAME_TABLE_ACCESSORS

    static const ConfigTableData& DefaultConfig();
    static const GameConfigTableData& DefaultGameConfig();
    static void InitAllTable();
    static bool ReloadTable(std::string_view tableName, std::string_view json);

    // The shipped text "Tables/" + name, from the process's resource root;
    // none (logged) when it is missing.
    static std::optional<std::string> LoadTxtFile(std::string_view name);
    static bool IsTableName(std::string_view tableName);
};

}  // namespace game
