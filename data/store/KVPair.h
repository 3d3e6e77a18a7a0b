#pragma once
// A pair value of the shared schema; its text form is "[v1,v2]".
#include <sstream>
#include <string>

namespace game {

template <typename T1, typename T2>
struct KVPair {
    KVPair(T1 a, T2 b) : v1(std::move(a)), v2(std::move(b)) {}

    std::string ToString() const {
        std::ostringstream text;
        text << '[' << v1 << ',' << v2 << ']';
        return text.str();
    }

    T1 v1;
    T2 v2;
};

}  // namespace game
