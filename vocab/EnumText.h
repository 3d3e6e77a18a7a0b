#pragma once
// Names and numbers of the shared enumerations, both ways. The lobby builds
// localization keys from member names and the tables name tanks and shells
// either way, so every enumeration of the vocabulary lists its members once
// (an X-macro of name and value) and gets these conversions from that list:
//
//   #define GAME_TASK_TYPES(X) X(DailyTask, 0) X(WeeklyTask, 1)
//   GAME_DECLARE_ENUM(TaskType, int32_t, GAME_TASK_TYPES)
//
//   EnumName(TaskType::WeeklyTask)        -> "WeeklyTask"
//   ParseEnum<TaskType>("WeeklyTask")     -> TaskType::WeeklyTask
//   ParseEnum<TaskType>("1")              -> TaskType::WeeklyTask
//   ParseEnum<TaskType>("7")              -> none: 7 names no member
#include <charconv>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace game {

template <typename E>
struct EnumMember {
    std::string_view name;
    E value;
};

// Specialised for each enumeration by GAME_ENUM_TRAITS.
template <typename E>
struct EnumTraits;

template <typename E>
concept ListedEnum = std::is_enum_v<E> && requires {
    EnumTraits<E>::members;
};

// In declaration order.
template <ListedEnum E>
constexpr std::span<const EnumMember<E>> EnumMembers() {
    return EnumTraits<E>::members;
}

// Empty for a value that names no member.
template <ListedEnum E>
constexpr std::string_view EnumName(E value) {
    for (const auto& m : EnumTraits<E>::members)
        if (m.value == value) return m.name;
    return {};
}

template <ListedEnum E>
constexpr bool IsEnumMember(std::underlying_type_t<E> number) {
    for (const auto& m : EnumTraits<E>::members)
        if (static_cast<std::underlying_type_t<E>>(m.value) == number) return true;
    return false;
}

// A member's name (case-sensitive) or the decimal number of a member.
template <ListedEnum E>
constexpr std::optional<E> ParseEnum(std::string_view text) {
    for (const auto& m : EnumTraits<E>::members)
        if (m.name == text) return m.value;
    std::underlying_type_t<E> number{};
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, number);
    if (text.empty() || r.ec != std::errc() || r.ptr != end || !IsEnumMember<E>(number)) return std::nullopt;
    return static_cast<E>(number);
}

#define GAME_ENUM_TRAITS_ENTRY(name, value) ::game::EnumMember<ListedType>{#name, ListedType::name},
#define GAME_ENUM_VALUE_ENTRY(name, value) name = value,

// The conversions of an enumeration declared elsewhere from its member list;
// use at namespace game scope.
#define GAME_ENUM_TRAITS(Enum, LIST) \
    template <> \
    struct EnumTraits<Enum> { \
        using ListedType = Enum; \
        static constexpr EnumMember<Enum> members[] = {LIST(GAME_ENUM_TRAITS_ENTRY)}; \
    };

// An enumeration class and its conversions from one member list.
#define GAME_DECLARE_ENUM(Enum, Underlying, LIST) \
    enum class Enum : Underlying { LIST(GAME_ENUM_VALUE_ENTRY) }; \
    GAME_ENUM_TRAITS(Enum, LIST)

}  // namespace game
