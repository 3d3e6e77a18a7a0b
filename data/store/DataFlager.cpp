/*
 * Implements the tracking base of the player records and the JSON-to-field conversions their
 * object mapping calls. Change documents fill through a record's setters while tracking is on, and
 * the getters hand each one out and leave an empty one behind. The Map functions return false for
 * a value that cannot be the field's type and write the field only on success; FillFrom stops at
 * the first false.
 */
#include "data/store/DataFlager.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

#include "data/store/DataRecord.h"

namespace game {

DataFlager::DataFlager()
    : changeJdata(nlohmann::ordered_json::object()), changJdataToClientOnly(nlohmann::ordered_json::object()),
      changJdataToDBOnly(nlohmann::ordered_json::object()) {}

nlohmann::ordered_json DataFlager::Take(nlohmann::ordered_json& doc) {
    nlohmann::ordered_json taken = std::move(doc);
    // A moved-from JSON value is null, so the empty object has to be put back for the next round
    // of changes.
    doc = nlohmann::ordered_json::object();
    return taken;
}

nlohmann::ordered_json DataFlager::GetChangeJdata() { return Take(changeJdata); }
nlohmann::ordered_json DataFlager::GetChangeJdataToClientOnly() { return Take(changJdataToClientOnly); }
nlohmann::ordered_json DataFlager::GetChangeJdataToDBOnly() { return Take(changJdataToDBOnly); }

std::optional<std::string> DataFlager::GetAddJsonData() {
    GetAddJsonDataInternal();
    if (addJsonData.is_null()) return std::nullopt;
    // Invalid UTF-8 would make dump throw by default; the replace handler writes U+FFFD instead.
    std::string text = addJsonData.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    addJsonData = nullptr;
    return text;
}

void DataFlager::ResetForCopy() {
    Sync(false);
    changeJdata = nullptr;
    changJdataToClientOnly = nullptr;
    changJdataToDBOnly = nullptr;
    addJsonData = nullptr;
}

DateTime LocalNow() {
    const DateTime utc = STool::UtcNow();
    const std::time_t t = std::chrono::system_clock::to_time_t(utc);
    std::tm local{};
    localtime_r(&t, &local);
    // Shifts the UTC instant by the zone's offset so that its fields read as wall-clock time: at
    // UTC+8, 04:00 becomes 12:00. The result is no longer a true instant.
    return utc + std::chrono::seconds(local.tm_gmtoff);
}

namespace record_detail {

DateTime ParseRecordDate(std::string_view field, std::string_view text) {
    if (auto dt = STool::TryToDateTime(text)) return *dt;
    // The earliest date makes every later day check report a new month, so
    // the bad text is worth one line where it arrives.
    if (const auto& log = DLogAccessors::DLogError())
        log->L("日期无法解析，字段“" + std::string(field) + "”的文本“" + std::string(text) + "”按最早日期保存");
    return MinDate();
}

bool MapInt(const nlohmann::ordered_json& v, int32_t& out) {
    // Null leaves the field as it was, which is 0 in a new record.
    if (v.is_null()) return true;
    // Unsigned goes first, since is_number_integer is true for it too; 2147483648 is refused, not
    // wrapped.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > uint64_t(INT32_MAX)) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        if (i < INT32_MIN || i > INT32_MAX) return false;
        out = static_cast<int32_t>(i);
        return true;
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        int32_t parsed = 0;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), parsed);
        // The whole text must be the number: for "12a" parsing stops before the a, so the value is
        // refused.
        if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
        out = parsed;
        return true;
    }
    return false;
}

bool MapBool(const nlohmann::ordered_json& v, bool& out) {
    if (v.is_null()) return true;
    if (v.is_boolean()) {
        out = v.get<bool>();
        return true;
    }
    // A database keeps booleans as 0 and 1.
    if (v.is_number_integer()) {
        out = v.is_number_unsigned() ? v.get<uint64_t>() != 0 : v.get<int64_t>() != 0;
        return true;
    }
    return false;
}

bool MapText(const nlohmann::ordered_json& v, std::string& out) {
    if (v.is_null()) {
        out.clear();
        return true;
    }
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
}

bool MapDate(std::string_view field, const nlohmann::ordered_json& v, DateTime& out) {
    if (v.is_null()) {
        out = MinDate();
        return true;
    }
    if (!v.is_string()) return false;
    out = ParseRecordDate(field, v.get_ref<const std::string&>());
    return true;
}

}  // namespace record_detail

}  // namespace game
