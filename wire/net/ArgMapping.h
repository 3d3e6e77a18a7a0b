#pragma once
// How one message argument is written into the argument object. Each value is
// tried against these kinds in order and written by the first that fits:
//   1 int32           a number
//   2 bool            true or false
//   3 string          a string
//   4 character       a number: its code
//   5 float           a number
//   6 enum            a number: the value as an unsigned 16-bit number (others refused)
//   7 anything else   a string holding the value's JSON text (records, lists,
//                     maps, JSON documents); null, nullptr or an empty optional
//                     travel as the string "null"
// Only int32 and float are numbers: another integer or a double is kind 7,
// because that is how the server reads them.
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "wire/net/ArgWriter.h"

namespace game {

namespace argmapping {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
concept JsonDocument = std::same_as<T, nlohmann::json> || std::same_as<T, nlohmann::ordered_json>;

template <typename T>
concept CString = std::same_as < std::decay_t<T>,
const char* > || std::same_as<std::decay_t<T>, char*>;

template <typename T>
concept StringValue = std::same_as<T, std::string> || std::same_as<T, std::string_view> ||
    (std::is_array_v<T>&& std::same_as<std::remove_cv_t<std::remove_extent_t<T>>, char>);

template <typename T>
concept MapLike = requires {
    typename T::key_type;
    typename T::mapped_type;
}
&&std::ranges::range<T>;

template <typename T>
concept ListLike = std::ranges::range<T> && !StringValue<T> && !MapLike<T> && !JsonDocument<T>;

inline std::string JsonText(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Map keys as invariant text: texts as they are, numbers and enums in decimal.
template <typename K>
std::string KeyText(const K& key) {
    if constexpr (StringValue<K>) return std::string(std::string_view(key));
    else if constexpr (std::is_enum_v<K>) return std::to_string(static_cast<std::underlying_type_t<K>>(key));
    else if constexpr (std::is_integral_v<K> && !std::same_as<K, bool>) return std::to_string(key);
    else static_assert(sizeof(K) == 0, "map keys must be texts, integers or enums");
}

}  // namespace argmapping

// The object mapping of kind 7: records by their to_json, lists as arrays,
// maps as objects with text keys, enums as numbers.
template <typename T>
nlohmann::ordered_json MapToJson(const T& value) {
    using namespace argmapping;
    if constexpr (std::same_as<T, std::nullptr_t>) return nullptr;
    else if constexpr (IsOptional<T>::value) return value ? MapToJson(*value) : nlohmann::ordered_json(nullptr);
    else if constexpr (std::same_as<T, nlohmann::ordered_json>) return value;
    else if constexpr (std::same_as<T, nlohmann::json>) return nlohmann::ordered_json::parse(value.dump());
    else if constexpr (CString<T>) return value ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
    else if constexpr (StringValue<T>) return std::string(std::string_view(value));
    else if constexpr (std::is_enum_v<T>) return static_cast<std::underlying_type_t<T>>(value);
    else if constexpr (std::is_arithmetic_v<T>) return value;
    else if constexpr (MapLike<T>) {
        nlohmann::ordered_json obj = nlohmann::ordered_json::object();
        for (const auto& [k, v] : value) obj[KeyText(k)] = MapToJson(v);
        return obj;
    } else if constexpr (ListLike<T>) {
        nlohmann::ordered_json arr = nlohmann::ordered_json::array();
        for (const auto& v : value) arr.push_back(MapToJson(v));
        return arr;
    } else {
        return nlohmann::ordered_json(value);  // a record's to_json
    }
}

// Writes one argument by the kinds above. Throws std::overflow_error for an
// enum value outside 0..65535, before anything is sent.
template <typename T>
void WriteToJ(const T& o, ArgWriter& w) {
    using namespace argmapping;
    if constexpr (std::same_as<T, int32_t>) w.WriteValue(o);
    else if constexpr (std::same_as<T, bool>) w.WriteValue(o);
    else if constexpr (StringValue<T>) w.WriteValue(std::string_view(o));
    else if constexpr (CString<T>) w.WriteValue(std::string_view(o ? o : "null"));
    else if constexpr (std::same_as<T, char16_t> || std::same_as<T, char>)
        w.WriteValue(static_cast<uint32_t>(static_cast<std::make_unsigned_t<T>>(o)));
    else if constexpr (std::same_as<T, float>) w.WriteValue(o);
    else if constexpr (std::is_enum_v<T>) {
        const auto raw = static_cast<std::underlying_type_t<T>>(o);
        if (std::cmp_less(raw, 0) || std::cmp_greater(raw, 0xFFFF))
            throw std::overflow_error("枚举值超出UInt16范围：" + std::to_string(raw));
        w.WriteValue(static_cast<uint32_t>(raw));
    } else if constexpr (IsOptional<T>::value) {
        if (o) WriteToJ(*o, w);
        else w.WriteValue(std::string_view("null"));
    } else if constexpr (std::same_as<T, std::nullptr_t>) {
        w.WriteValue(std::string_view("null"));
    } else {
        w.WriteValue(JsonText(MapToJson(o)));
    }
}

}  // namespace game
