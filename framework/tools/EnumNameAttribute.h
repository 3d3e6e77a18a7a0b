#pragma once
// A display name for an enumeration member, shown by the editor tools and
// dropdowns. C++ has no attributes on members, so the owner of an enumeration
// attaches the names once (a table beside the enumeration) and Get looks
// them up by type and value.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace game {

class EnumNameAttribute {
public:
    explicit EnumNameAttribute(std::string n) : name(std::move(n)) {}

    template <typename E>
    requires std::is_enum_v<E>
    static void Attach(E member, EnumNameAttribute attribute) {
        Table()[std::type_index(typeid(E))].insert_or_assign(Key(member), std::move(attribute.name));
    }

    // The name attached to the member of this value; none when the member has none.
    template <typename E>
    requires std::is_enum_v<E>
    static std::optional<std::string> Get(E enm) {
        const auto& table = Table();
        const auto type = table.find(std::type_index(typeid(E)));
        if (type == table.end()) return std::nullopt;
        const auto it = type->second.find(Key(enm));
        if (it == type->second.end()) return std::nullopt;
        return it->second;
    }

    std::string name;

private:
    template <typename E>
    static int64_t Key(E value) {
        return static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value));
    }
    static std::map<std::type_index, std::map<int64_t, std::string>>& Table() {
        static std::map<std::type_index, std::map<int64_t, std::string>> table;
        return table;
    }
};

}  // namespace game
