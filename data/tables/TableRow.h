#pragma once
// The shape of a configuration table's row, generated from one column list
// per row class:
//
//   #define GAME_TASK_CONFIG_COLUMNS(X) X(Int, id) X(Int, finish_need_count) ...
//   GAME_TABLE_ROW(TaskConfigTableData, GAME_TASK_CONFIG_COLUMNS)
//
// Each entry is a kind (Int, Float, Bool, String, IntArray, StringArray) and
// the column's JSON key, which is also the name of the public field. Fields
// start at zero, false or empty, so a key missing from a row keeps that.
//
// A table text is one JSON object: row id in decimal -> object of columns.
// Keys a row class does not declare are skipped. A value that does not fit
// its column fails the whole text, so a table is never half read.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/OutsideJson.h"

namespace game {

template <typename R>
using TableRows = std::map<int, R>;

template <typename R>
struct TableColumn {
    std::string_view name;
    std::variant<int32_t R::*, float R::*, bool R::*, std::string R::*, std::vector<int32_t> R::*,
                 std::vector<std::string> R::*>
        field;
};

namespace table_detail {

// One value into a column of that type; false when it does not fit. Lenient
// where the server's own writer differs harmlessly: integral fractions in
// int columns, numbers in text columns, 0/1 in bool columns, null for text
// and arrays.
inline bool ReadColumn(const nlohmann::json& v, int32_t& out) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > uint64_t(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
        out = static_cast<int32_t>(i);
        return true;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d) || d < std::numeric_limits<int32_t>::min() ||
            d > std::numeric_limits<int32_t>::max())
            return false;
        out = static_cast<int32_t>(d);
        return true;
    }
    return false;
}
inline bool ReadColumn(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}
inline bool ReadColumn(const nlohmann::json& v, bool& out) {
    if (v.is_boolean()) {
        out = v.get<bool>();
        return true;
    }
    if (v.is_number_integer()) {
        out = v.get<int64_t>() != 0;
        return true;
    }
    return false;
}
inline bool ReadColumn(const nlohmann::json& v, std::string& out) {
    if (v.is_string()) {
        out = v.get<std::string>();
        return true;
    }
    if (v.is_null()) {
        out.clear();
        return true;
    }
    if (v.is_number()) {
        out = v.dump();
        return true;
    }
    return false;
}
template <typename T>
bool ReadColumn(const nlohmann::json& v, std::vector<T>& out) {
    out.clear();
    if (v.is_null()) return true;
    if (!v.is_array()) return false;
    out.reserve(v.size());
    for (const auto& e : v) {
        T item{};
        if (!ReadColumn(e, item)) return false;
        out.push_back(std::move(item));
    }
    return true;
}

// A row id: decimal digits with an optional minus sign.
inline std::optional<int> ParseRowId(std::string_view key) {
    int id = 0;
    const char* end = key.data() + key.size();
    const auto r = std::from_chars(key.data(), end, id);
    if (key.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return id;
}

}  // namespace table_detail

// One row object into a row; false with the failing column in `error`.
template <typename R>
bool ReadTableRow(const nlohmann::json& object, R& row, std::string& error) {
    static const auto byName = [] {
        std::unordered_map<std::string_view, const TableColumn<R>*> index;
        for (const auto& c : R::Columns()) index.emplace(c.name, &c);
        return index;
    }();
    if (!object.is_object()) {
        error = "行不是JSON对象";
        return false;
    }
    for (auto member = object.begin(); member != object.end(); ++member) {
        const auto it = byName.find(member.key());
        if (it == byName.end()) continue;
        const nlohmann::json& value = member.value();
        const bool ok =
            std::visit([&](auto field) { return table_detail::ReadColumn(value, row.*field); }, it->second->field);
        if (!ok) {
            error = "列“" + member.key() + "”的值类型不符";
            return false;
        }
    }
    return true;
}

// A whole table text; none with the reason (and the row) in `error`.
template <typename R>
std::optional<TableRows<R>> ParseTableRows(std::string_view text, std::string& error) {
    engine::JsonFault fault;
    const auto parsed = engine::ParseOutsideJson<nlohmann::json>(text, &fault);
    if (!parsed) {
        error = "不是有效的JSON文本（" + fault.Describe() + "）";
        return std::nullopt;
    }
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object()) {
        error = "顶层不是JSON对象";
        return std::nullopt;
    }
    TableRows<R> rows;
    for (const auto& [key, value] : doc.items()) {
        const auto id = table_detail::ParseRowId(key);
        if (!id) {
            error = "行号“" + key + "”不是整数";
            return std::nullopt;
        }
        R row{};
        std::string rowError;
        if (!ReadTableRow(value, row, rowError)) {
            error = "第" + key + "行：" + rowError;
            return std::nullopt;
        }
        rows.insert_or_assign(*id, std::move(row));
    }
    return rows;
}

// The generator's pieces, by kind.
#define GAME_TABLE_TYPE_Int int32_t
#define GAME_TABLE_TYPE_Float float
#define GAME_TABLE_TYPE_Bool bool
#define GAME_TABLE_TYPE_String std::string
#define GAME_TABLE_TYPE_IntArray std::vector<int32_t>
#define GAME_TABLE_TYPE_StringArray std::vector<std::string>
#define GAME_TABLE_FIELD(kind, key) GAME_TABLE_TYPE_##kind key{};
#define GAME_TABLE_COLUMN(kind, key) ::game::TableColumn<RowClass>{#key, &RowClass::key},

// A row class: its public fields and its column table, from one list.
#define GAME_TABLE_ROW(Class, LIST) \
    class Class { \
    public: \
        LIST(GAME_TABLE_FIELD) \
        static std::span<const ::game::TableColumn<Class>> Columns() { \
            using RowClass = Class; \
            static const ::game::TableColumn<Class> columns[] = {LIST(GAME_TABLE_COLUMN)}; \
            return columns; \
        } \
    };

}  // namespace game
