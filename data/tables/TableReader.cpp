/*
 * Keeps the game's data tables for each world and serves them by row id. On first use every table
 * is loaded from locally stored text or, failing that, from the shipped asset; later a single
 * table can be replaced by name. A table is an immutable map behind a shared pointer, and a change
 * swaps the pointer, so shared rows taken earlier stay valid with their old values. The
 * GAME_TABLES list generates slots, loading, accessors and name tests alike, and the static
 * TableReader calls forward to the current world's Tables.
 */
#include "data/tables/TableReader.h"

#include <cassert>
#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/core/WorldLocal.h"
#include "engine/resources/Resources.h"
#include "framework/core/DLoger.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/ResLoader.h"

namespace game {
namespace {

template <typename R>
struct Slot {
    // Starts as an empty table, never null, so lookups work even when loading failed.
    std::shared_ptr<const TableRows<R>> rows = std::make_shared<const TableRows<R>>();
    engine::Event<> refresh;

    // The pointer lives only as long as this version of the table; code that keeps a row across a
    // reload needs RowShared.
    const R* Row(int id) const {
        const auto it = rows->find(id);
        return it == rows->end() ? nullptr : &it->second;
    }
    // Shares the ownership of the whole table it came from.
    std::shared_ptr<const R> RowShared(int id) const {
        const R* row = Row(id);
        // The aliasing constructor points at the row but counts references on the map, so one kept
        // row holds its whole table in memory.
        return row ? std::shared_ptr<const R>(rows, row) : nullptr;
    }
};

template <typename R>
bool Replace(Slot<R>& slot, std::string_view text, std::string& error) {
    // Parsing finishes before the slot is touched, so a text that fails leaves the old rows in
    // place and its reason in error.
    auto rows = ParseTableRows<R>(text, error);
    if (!rows) return false;
    slot.rows = std::make_shared<const TableRows<R>>(std::move(*rows));
    return true;
}

// The stored text wins when the key exists; one that fails falls back to
// the shipped text rather than leaving the table empty.
template <typename R>
void LoadOne(Slot<R>& slot, std::string_view name) {
    // The list name is at once the end of the storage key and the asset's file name.
    const std::string key = std::string(TableReader::TABLE) + std::string(name);
    std::string error;
    if (LocalDBCtrl::HasKey(key)) {
        if (Replace(slot, LocalDBCtrl::GetString(key), error)) return;
        DLoger::LError("表" + std::string(name) + "：本地保存的文本无法解析（" + error + "），改用随包的表");
    }
    const auto shipped = TableReader::LoadTxtFile(name);
    if (!shipped) {
        DLoger::LError("表" + std::string(name) + "：没有可用的表文本，保留原有的" + std::to_string(slot.rows->size()) +
                       "行");
        return;
    }
    if (!Replace(slot, *shipped, error))
        DLoger::LError("表" + std::string(name) + "：随包的表文本无法解析（" + error + "），保留原有的" +
                       std::to_string(slot.rows->size()) + "行");
}

// Replaces one table in memory and tells its listeners; the stored text is not written. False
// means the text did not parse, and then no event fires.
template <typename R>
bool Reload(Slot<R>& slot, std::string_view name, std::string_view json) {
    std::string error;
    if (!Replace(slot, json, error)) {
        DLoger::LError("表" + std::string(name) + "重新加载失败（" + error + "），保留原有数据");
        return false;
    }
    // Runs after the swap, so listeners read the new rows. A listener's standard exception is
    // logged and the reload still counts as done, since the data is already in place.
    try {
        slot.refresh.Invoke();
    } catch (const std::exception& e) {
        DLoger::LError("表" + std::string(name) + "的刷新回调出错：" + e.what());
    }
    return true;
}

// The static members' tables. A read outside any world is a caller's bug;
// a shared copy would let two games see each other's tables.
Tables& CurrentTables() {
    engine::World* world = engine::World::CurrentOrNull();
    // Stops a debug build at once; where asserts are compiled out, the throw below takes over.
    assert(world && "tables read outside any world");
    if (!world) throw std::logic_error("tables read outside any world");
    return Tables::In(*world);
}

}  // namespace

// Defined here so that only this file needs Slot and its events.
struct Tables::State {
// For the entry Config this gives a member Slot<ConfigTableData> named Config.
#define GAME_TABLE_SLOT(Name) Slot<Name##TableData> Name;
    GAME_TABLES(GAME_TABLE_SLOT)
#undef GAME_TABLE_SLOT

    void LoadAll() {
#define GAME_TABLE_LOAD(Name) LoadOne(Name, #Name);
        GAME_TABLES(GAME_TABLE_LOAD)
#undef GAME_TABLE_LOAD
    }
};

Tables& Tables::In(engine::World& world) { return engine::WorldLocal<Tables>::In(world); }

Tables::Tables() : state_(std::make_unique<State>()) {}
// Defaulted here because the unique_ptr can delete State only where the type is complete.
Tables::~Tables() = default;

// Every member but the events loads the tables on first use.
Tables::State& Tables::Ready() {
    if (!loaded_) {
        // Set before loading, so a table read made during the load does not start it again.
        loaded_ = true;
        state_->LoadAll();
    }
    return *state_;
}

// The setter goes through Ready first; otherwise the first later read would load over the rows
// just set. It fires no refresh event, unlike ReloadTable. The event accessor uses state_
// directly, so subscribing does not load anything.
#define GAME_TABLE_DEFINE(Name) \
    const TableRows<Name##TableData>& Tables::Name##Table() { return *Ready().Name.rows; } \
    void Tables::Set##Name##Table(TableRows<Name##TableData> rows) { \
        Ready().Name.rows = std::make_shared<const TableRows<Name##TableData>>(std::move(rows)); \
    } \
    const Name##TableData* Tables::Name##Row(int id) { return Ready().Name.Row(id); } \
    std::shared_ptr<const Name##TableData> Tables::Name##RowShared(int id) { return Ready().Name.RowShared(id); } \
    engine::Event<>& Tables::on##Name##TableRefresh() { return state_->Name.refresh; }
GAME_TABLES(GAME_TABLE_DEFINE)
#undef GAME_TABLE_DEFINE

const ConfigTableData& Tables::DefaultConfig() {
    if (const auto* row = ConfigRow(0)) return *row;
    // Static, because the function returns a reference that must outlive the call.
    static const ConfigTableData zero{};
    DLoger::LError("表Config缺少第0行，使用全零的默认值");
    return zero;
}

const GameConfigTableData& Tables::DefaultGameConfig() {
    if (const auto* row = GameConfigRow(0)) return *row;
    static const GameConfigTableData zero{};
    DLoger::LError("表GameConfig缺少第0行，使用全零的默认值");
    return zero;
}

// Loads again on every call, even when the tables are already loaded, and fires no refresh events.
// Setting the flag spares the first read a second load.
void Tables::InitAllTable() {
    loaded_ = true;
    state_->LoadAll();
}

bool Tables::ReloadTable(std::string_view tableName, std::string_view json) {
    // Loads everything first, so that a first read later cannot overwrite the reloaded table.
    State& s = Ready();
// Expands to one exact, case-sensitive comparison per table; the first match returns, so the log
// line below is reached only by an unknown name.
#define GAME_TABLE_RELOAD(Name) \
    if (tableName == #Name) return Reload(s.Name, #Name, json);
    GAME_TABLES(GAME_TABLE_RELOAD)
#undef GAME_TABLE_RELOAD
    if (const auto& log = DLoger::Module()) log->L("未知的表名“" + std::string(tableName) + "”，不加载");
    return false;
}

// The current world is looked up at each call, so the same static call can reach different tables
// when another world is current.
#define GAME_TABLE_DEFINE_CURRENT(Name) \
    const TableRows<Name##TableData>& TableReader::Name##Table() { return CurrentTables().Name##Table(); } \
    void TableReader::Set##Name##Table(TableRows<Name##TableData> rows) { \
        CurrentTables().Set##Name##Table(std::move(rows)); \
    } \
    const Name##TableData* TableReader::Name##Row(int id) { return CurrentTables().Name##Row(id); } \
    std::shared_ptr<const Name##TableData> TableReader::Name##RowShared(int id) { \
        return CurrentTables().Name##RowShared(id); \
    } \
    engine::Event<>& TableReader::on##Name##TableRefresh() { return CurrentTables().on##Name##TableRefresh(); }
GAME_TABLES(GAME_TABLE_DEFINE_CURRENT)
#undef GAME_TABLE_DEFINE_CURRENT

const ConfigTableData& TableReader::DefaultConfig() { return CurrentTables().DefaultConfig(); }
const GameConfigTableData& TableReader::DefaultGameConfig() { return CurrentTables().DefaultGameConfig(); }
void TableReader::InitAllTable() { CurrentTables().InitAllTable(); }
bool TableReader::ReloadTable(std::string_view tableName, std::string_view json) {
    return CurrentTables().ReloadTable(tableName, json);
}

std::optional<std::string> TableReader::LoadTxtFile(std::string_view name) {
    const auto* asset = ResLoader::Load<engine::TextAsset>("Tables/" + std::string(name));
    // An absent asset gives nullopt, which LoadOne tells apart from an asset whose text is empty.
    if (!asset) return std::nullopt;
    return asset->text();
}

// Compares with the list alone, so it needs no world and loads no table.
bool TableReader::IsTableName(std::string_view tableName) {
#define GAME_TABLE_IS(Name) \
    if (tableName == #Name) return true;
    GAME_TABLES(GAME_TABLE_IS)
#undef GAME_TABLE_IS
    return false;
}

}  // namespace game
