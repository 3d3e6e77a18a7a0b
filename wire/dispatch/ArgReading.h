#pragma once
// How one handler argument is read back from a message's argument object,
// the inverse of ArgMapping.h. The value token is taken by kind:
//   string   parsed as JSON text and mapped onto the argument type, except
//            for a string argument (taken as it is) and a character (its
//            first character)
//   number, boolean
//            taken as the type when it is the type, else converted: numbers
//            to numbers (a fraction rounded half to even, a value out of
//            range fails), nonzero to true, numbers and booleans to text; an
//            enum takes a 32-bit number through its underlying type
//   null     fails: it cannot be typed
// A pair with no conversion between them (a boolean for an enum, a number
// for a record) gives the type's default. A failure throws
// MsgArgumentError, which fails the whole message.
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "wire/dispatch/JsonTokenReader.h"
#include "wire/dispatch/JsonValue.h"
#include "wire/net/ArgMapping.h"
#include "engine/app/OutsideJson.h"

namespace game {

// An argument that cannot be read; the message it came in is dropped.
class MsgArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace argreading {

template <typename T>
concept Character = std::same_as<T, char> || std::same_as<T, char16_t>;

// Containers filled element by element.
template <typename T>
concept PushBackList = argmapping::ListLike<T> && requires(T& t) {
    typename T::value_type;
    t.push_back(std::declval<typename T::value_type>());
};

// Types that travel as JSON text: documents, records, lists, maps, optionals.
template <typename T>
concept Mapped = !std::same_as<T, std::string> && !std::is_arithmetic_v<T> && !std::is_enum_v<T>;

template <typename To, typename From>
To CheckedInteger(From v) {
    if (!std::in_range<To>(v)) throw MsgArgumentError("数值" + std::to_string(v) + "超出所需类型的范围");
    return static_cast<To>(v);
}

template <typename To>
To RoundedInteger(double d) {
    const double r = std::nearbyint(d);  // the default rounding: half to even
    if (!(r >= static_cast<double>(std::numeric_limits<To>::min()) &&
          r < static_cast<double>(std::numeric_limits<To>::max()) + 1.0))
        throw MsgArgumentError("数值" + std::to_string(d) + "超出所需类型的范围");
    return static_cast<To>(r);
}

inline std::string NumberText(double d) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

inline std::string_view TypeName(const JsonValue& j) { return j.type_name(); }

[[noreturn]] inline void WrongType(std::string_view wanted, const JsonValue& j) {
    throw MsgArgumentError("JSON值的类型不符：需要" + std::string(wanted) + "，实际为" + std::string(TypeName(j)));
}

template <typename K>
K KeyFromText(const std::string& text) {
    if constexpr (std::same_as<K, std::string>) {
        return text;
    } else if constexpr (std::is_enum_v<K>) {
        return static_cast<K>(KeyFromText<std::underlying_type_t<K>>(text));
    } else if constexpr (std::is_integral_v<K> && !std::same_as<K, bool>) {
        K v{};
        const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        if (r.ec != std::errc() || r.ptr != text.data() + text.size())
            throw MsgArgumentError("字典的键\"" + text + "\"不是所需的整数");
        return v;
    } else {
        static_assert(sizeof(K) == 0, "map keys are texts, integers or enums");
    }
}

template <typename T>
T MapFromJson(const JsonValue& j);

template <typename T>
T IntegerFromJson(const JsonValue& j) {
    if (j.is_number_unsigned()) return CheckedInteger<T>(j.get<uint64_t>());
    if (j.is_number_integer()) return CheckedInteger<T>(j.get<int64_t>());
    WrongType("整数", j);
}

// The object mapping of a JSON value onto an argument type; null is the
// default of a record, list or map (a null reference travels as "null").
template <typename T>
T MapFromJson(const JsonValue& j) {
    using namespace argmapping;
    if constexpr (std::same_as<T, JsonValue>) {
        return j;
    } else if constexpr (std::same_as<T, nlohmann::json>) {
        return nlohmann::json::parse(j.dump());
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) return std::nullopt;
        return MapFromJson<typename T::value_type>(j);
    } else if constexpr (std::same_as<T, std::string>) {
        if (!j.is_string()) WrongType("字符串", j);
        return j.get<std::string>();
    } else if constexpr (std::same_as<T, bool>) {
        if (!j.is_boolean()) WrongType("布尔值", j);
        return j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(IntegerFromJson<std::underlying_type_t<T>>(j));
    } else if constexpr (Character<T>) {
        return static_cast<T>(IntegerFromJson<std::make_unsigned_t<T>>(j));
    } else if constexpr (std::is_integral_v<T>) {
        return IntegerFromJson<T>(j);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) WrongType("数字", j);
        return j.get<T>();
    } else if constexpr (MapLike<T>) {
        if (j.is_null()) return T{};
        if (!j.is_object()) WrongType("对象", j);
        T out;
        for (const auto& [k, v] : j.items())
            out.emplace(KeyFromText<typename T::key_type>(k), MapFromJson<typename T::mapped_type>(v));
        return out;
    } else if constexpr (PushBackList<T>) {
        if (j.is_null()) return T{};
        if (!j.is_array()) WrongType("数组", j);
        T out;
        for (const auto& e : j) out.push_back(MapFromJson<typename T::value_type>(e));
        return out;
    } else {
        if (j.is_null()) return T{};
        if constexpr (requires(const JsonValue& v) { v.template get<T>(); }) return j.template get<T>();
        else return nlohmann::json::parse(j.dump()).template get<T>();
    }
}

// JSON text carried in a string argument is outside text like the frame
// around it: the same nesting limit, and only the fault's kind and position
// in the error, since the parser's message quotes the bytes (a credential).
inline JsonValue ParseText(std::string_view text) {
    engine::JsonFault fault;
    auto parsed = engine::ParseOutsideJson<JsonValue>(text, &fault);
    if (!parsed) throw MsgArgumentError("字符串不是合法的JSON文本：" + fault.Describe());
    return std::move(*parsed);
}

template <typename T>
T FirstCharacter(const std::string& s) {
    if (s.empty()) throw MsgArgumentError("空字符串无法读取为字符");
    if constexpr (std::same_as<T, char>) {
        return s[0];
    } else {
        // The first UTF-16 unit of the first UTF-8 sequence.
        const auto b = static_cast<unsigned char>(s[0]);
        const size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        if (n == 0 || s.size() < n) throw MsgArgumentError("字符串不是合法的UTF-8文本");
        uint32_t cp = n == 1 ? b : b & (0x7F >> n);
        for (size_t i = 1; i < n; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        if (cp >= 0x10000) return static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        return static_cast<char16_t>(cp);
    }
}

template <typename T>
T FromInteger(int64_t v, bool fitsInt32) {
    if constexpr (std::same_as<T, std::string>) return std::to_string(v);
    else if constexpr (std::same_as<T, bool>) return v != 0;
    else if constexpr (Character<T>) return static_cast<T>(CheckedInteger<std::make_unsigned_t<T>>(v));
    else if constexpr (std::is_enum_v<T>)
        return fitsInt32 ? static_cast<T>(CheckedInteger<std::underlying_type_t<T>>(v)) : T{};
    else if constexpr (std::is_integral_v<T>) return CheckedInteger<T>(v);
    else if constexpr (std::is_floating_point_v<T>) return static_cast<T>(v);
    else return T{};
}

template <typename T>
T FromDouble(double d) {
    if constexpr (std::same_as<T, std::string>) return NumberText(d);
    else if constexpr (std::same_as<T, bool>) return d != 0;
    else if constexpr (Character<T> || std::is_enum_v<T>) return T{};
    else if constexpr (std::is_integral_v<T>) return RoundedInteger<T>(d);
    else if constexpr (std::is_floating_point_v<T>) return static_cast<T>(d);
    else return T{};
}

template <typename T>
T FromBoolean(bool b) {
    if constexpr (std::same_as<T, std::string>) return b ? "True" : "False";
    else if constexpr (std::same_as<T, bool>) return b;
    else if constexpr (Character<T> || std::is_enum_v<T>) return T{};
    else if constexpr (std::is_arithmetic_v<T>) return static_cast<T>(b ? 1 : 0);
    else return T{};
}

template <typename T>
T ConvertToken(const JsonToken& token) {
    switch (token.type) {
        case JsonTokenType::String:
            if constexpr (std::same_as<T, std::string>) return token.text;
            else if constexpr (Character<T>) return FirstCharacter<T>(token.text);
            else return MapFromJson<T>(ParseText(token.text));
        case JsonTokenType::Document:
            if constexpr (Mapped<T>) return MapFromJson<T>(ParseText(token.text));
            else return T{};
        case JsonTokenType::Int32: return FromInteger<T>(token.integer, true);
        case JsonTokenType::Int64: return FromInteger<T>(token.integer, false);
        case JsonTokenType::Double: return FromDouble<T>(token.number);
        case JsonTokenType::Boolean: return FromBoolean<T>(token.boolean);
        case JsonTokenType::Null: throw MsgArgumentError("参数为null，无法读取为所需类型");
        default: throw MsgArgumentError("参数缺失");
    }
}

// One argument: a property name (whatever it says) and its value.
template <typename T>
T ReadArgument(JsonTokenReader& reader) {
    JsonToken token;
    if (!reader.Read(token) || !reader.ReadValue(token)) throw MsgArgumentError("参数缺失");
    return ConvertToken<T>(token);
}

}  // namespace argreading

}  // namespace game
