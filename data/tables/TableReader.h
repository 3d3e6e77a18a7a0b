#pragma once
// The game's tunable data: thirteen configuration tables, each a dictionary
// from row id to a typed row, loaded together on first use. A table comes
// from the local store under "TABLE_" + name when the account server has
// sent a copy before, and otherwise from the shipped text "Tables/" + name.
// The table sync replaces a table while the game runs (ReloadTable); the
// table's refresh event then tells the views that show it. Nothing else
// writes the tables.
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

class TableReader {
public:
    TableReader() = delete;

    // local-store prefix of a table text received from the server
    static constexpr std::string_view TABLE = "TABLE_";

    // per table: the rows, replacing them (no event), one row (null when
    // absent), one row kept across reloads, and the event raised after a
    // reload replaced the table
#define GAME_TABLE_ACCESSORS(Name) \
    static const TableRows<Name##TableData>& Name##Table(); \
    static void Set##Name##Table(TableRows<Name##TableData> rows); \
    static const Name##TableData* Name##Row(int id); \
    static std::shared_ptr<const Name##TableData> Name##RowShared(int id); \
    static engine::Event<>& on##Name##TableRefresh();
    GAME_TABLES(GAME_TABLE_ACCESSORS)
#undef GAME_TABLE_ACCESSORS

    // Row 0 of Config and GameConfig, looked up at every call so a reload
    // shows at the next read. A table without row 0 gives an all-zero row
    // (logged).
    static const ConfigTableData& DefaultConfig();
    static const GameConfigTableData& DefaultGameConfig();

    // Loads every table from its source; a table whose texts all fail keeps
    // the rows it had.
    static void InitAllTable();
    // The shipped text "Tables/" + name; none (logged) when it is missing.
    static std::optional<std::string> LoadTxtFile(std::string_view name);
    // Replaces one table from JSON text and raises its refresh event. False
    // for a name that is no table (nothing happens) or a text that does not
    // parse (the table keeps its rows; logged).
    static bool ReloadTable(std::string_view tableName, std::string_view json);
    static bool IsTableName(std::string_view tableName);
};

}  // namespace game
