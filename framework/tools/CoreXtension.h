#pragma once
// Small text and JSON conveniences of the framework.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

class CoreXtension {
public:
    CoreXtension() = delete;

    // The first character changed, the rest as it is; only ASCII letters
    // change case. Throws std::out_of_range on the empty text.
    static std::string FirstUpper(std::string_view str);
    static std::string FirstLower(std::string_view str);

    // The names of the object's keys whose values are integers, in key order;
    // an empty array for anything but an object.
    template <typename Json>
    static Json AllKeys(const Json& jdata) {
        Json keys = Json::array();
        if (!jdata.is_object()) return keys;
        for (auto it = jdata.begin(); it != jdata.end(); ++it)
            if (it.value().is_number_integer()) keys.push_back(it.key());
        return keys;
    }
};

}  // namespace game
