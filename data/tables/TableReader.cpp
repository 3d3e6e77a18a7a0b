#include "data/tables/TableReader.h"

#include <exception>
#include <utility>

#include "engine/resources/Resources.h"
#include "framework/core/DLoger.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/ResLoader.h"

namespace game {
namespace {

template <typename R>
struct Slot {
    std::shared_ptr<const TableRows<R>> rows = std::make_shared<const TableRows<R>>();
    engine::Event<> refresh;

    const R* Row(int id) const {
        const auto it = rows->find(id);
        return it == rows->end() ? nullptr : &it->second;
    }
    // Shares the ownership of the whole table it came from.
    std::shared_ptr<const R> RowShared(int id) const {
        const R* row = Row(id);
        return row ? std::shared_ptr<const R>(rows, row) : nullptr;
    }
};

struct State {
#define GAME_TABLE_SLOT(Name) Slot<Name##TableData> Name;
    GAME_TABLES(GAME_TABLE_SLOT)
#undef GAME_TABLE_SLOT
};

State& S() {
    static State state;
    return state;
}

template <typename R>
bool Replace(Slot<R>& slot, std::string_view text, std::string& error) {
    auto rows = ParseTableRows<R>(text, error);
    if (!rows) return false;
    slot.rows = std::make_shared<const TableRows<R>>(std::move(*rows));
    return true;
}

// The stored text wins when the key exists; one that fails falls back to
// the shipped text rather than leaving the table empty.
template <typename R>
void LoadOne(Slot<R>& slot, std::string_view name) {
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

void LoadAll(State& s) {
#define GAME_TABLE_LOAD(Name) LoadOne(s.Name, #Name);
    GAME_TABLES(GAME_TABLE_LOAD)
#undef GAME_TABLE_LOAD
}

// Every member but the events and the shipped-text reader loads the tables
// on first use.
State& Ready() {
    static bool inited = false;
    State& s = S();
    if (!inited) {
        inited = true;
        LoadAll(s);
    }
    return s;
}

template <typename R>
bool Reload(Slot<R>& slot, std::string_view name, std::string_view json) {
    std::string error;
    if (!Replace(slot, json, error)) {
        DLoger::LError("表" + std::string(name) + "重新加载失败（" + error + "），保留原有数据");
        return false;
    }
    try {
        slot.refresh.Invoke();
    } catch (const std::exception& e) {
        DLoger::LError("表" + std::string(name) + "的刷新回调出错：" + e.what());
    }
    return true;
}

}  // namespace

#define GAME_TABLE_DEFINE(Name) \
    const TableRows<Name##TableData>& TableReader::Name##Table() { return *Ready().Name.rows; } \
    void TableReader::Set##Name##Table(TableRows<Name##TableData> rows) { \
        Ready().Name.rows = std::make_shared<const TableRows<Name##TableData>>(std::move(rows)); \
    } \
    const Name##TableData* TableReader::Name##Row(int id) { return Ready().Name.Row(id); } \
    std::shared_ptr<const Name##TableData> TableReader::Name##RowShared(int id) { return Ready().Name.RowShared(id); } \
    engine::Event<>& TableReader::on##Name##TableRefresh() { return S().Name.refresh; }
GAME_TABLES(GAME_TABLE_DEFINE)
#undef GAME_TABLE_DEFINE

const ConfigTableData& TableReader::DefaultConfig() {
    if (const auto* row = ConfigRow(0)) return *row;
    static const ConfigTableData zero{};
    DLoger::LError("表Config缺少第0行，使用全零的默认值");
    return zero;
}

const GameConfigTableData& TableReader::DefaultGameConfig() {
    if (const auto* row = GameConfigRow(0)) return *row;
    static const GameConfigTableData zero{};
    DLoger::LError("表GameConfig缺少第0行，使用全零的默认值");
    return zero;
}

void TableReader::InitAllTable() { LoadAll(Ready()); }

std::optional<std::string> TableReader::LoadTxtFile(std::string_view name) {
    const auto* asset = ResLoader::Load<engine::TextAsset>("Tables/" + std::string(name));
    if (!asset) return std::nullopt;
    return asset->text();
}

bool TableReader::ReloadTable(std::string_view tableName, std::string_view json) {
    State& s = Ready();
#define GAME_TABLE_RELOAD(Name) \
    if (tableName == #Name) return Reload(s.Name, #Name, json);
    GAME_TABLES(GAME_TABLE_RELOAD)
#undef GAME_TABLE_RELOAD
    if (const auto& log = DLoger::Module()) log->L("未知的表名“" + std::string(tableName) + "”，不加载");
    return false;
}

bool TableReader::IsTableName(std::string_view tableName) {
#define GAME_TABLE_IS(Name) \
    if (tableName == #Name) return true;
    GAME_TABLES(GAME_TABLE_IS)
#undef GAME_TABLE_IS
    return false;
}

}  // namespace game
