#pragma once
// The bridge to the phone's host activity: invokes the named method on it
// with the arguments in order (texts as strings, flags as booleans). A
// method the host lacks, or a call that fails there, reaches the caller as
// host::HostCallError. The host calls back by sending a method name and one
// text to an entity of the game by its name.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/HostActivity.h"

namespace game {

class HostCallJava {
public:
    // On the host of the world the caller runs in.
    template <typename... A>
    static void Call(engine::World& world, std::string_view method, const A&... args) {
        host::HostActivity::In(world).Call(method, {Arg(args)...});
    }
    // On the object held in the named field of the activity.
    template <typename... A>
    static void CallObject(engine::World& world, std::string_view field, std::string_view method, const A&... args) {
        host::HostActivity::In(world).CallObject(field, method, {Arg(args)...});
    }

private:
    static host::HostArg Arg(bool flag) { return flag; }
    static host::HostArg Arg(std::string_view text) { return std::string(text); }
    static host::HostArg Arg(const char* text) { return std::string(text); }
    static host::HostArg Arg(const std::string& text) { return text; }
};

}  // namespace game
