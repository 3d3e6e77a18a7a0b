#pragma once
// Handlers for named messages ("OnDead", "OnLocalize" ...). A component type
// registers each message it answers once, in the class that declares the
// handler (make the handler virtual when subclasses override it); a component
// receives a message at most once.
//
//   const bool reg = engine::MessageRegistry::Register("OnDead", &DeadFX::OnDead);
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class MessageRegistry {
public:
    template <typename T>
    static bool Register(std::string message, void (T::*handler)()) {
        Add(std::move(message), [handler](Component& c, const std::any&) {
            if (auto* t = ComponentCast<T>(&c)) {
                (t->*handler)();
                return true;
            }
            return false;
        });
        return true;
    }
    // One argument, passed as std::any by the sender; a call whose argument
    // has another type is skipped (and logged).
    template <typename T, typename A>
    static bool Register(std::string message, void (T::*handler)(A)) {
        using Arg = std::remove_cvref_t<A>;
        std::string name = message;
        Add(std::move(message), [handler, name](Component& c, const std::any& arg) {
            auto* t = ComponentCast<T>(&c);
            if (!t) return false;
            if (const Arg* value = std::any_cast<Arg>(&arg)) {
                (t->*handler)(*value);
            } else {
                ReportBadArgument(name);
            }
            return true;
        });
        return true;
    }

    // Runs the first handler that accepts this component; false when none does.
    static bool Deliver(Component& component, std::string_view message, const std::any& argument);

private:
    using Handler = std::function<bool(Component&, const std::any&)>;
    static void Add(std::string message, Handler handler);
    static void ReportBadArgument(const std::string& message);
    static std::unordered_map<std::string, std::vector<Handler>>& Table();
};

}  // namespace engine
