#pragma once
#include <string_view>

#include "wire/dispatch/ArgReading.h"
#include "wire/dispatch/JsonTokenReader.h"

namespace game {

// A typed message handler: turns a message's argument text back into typed
// values and calls what was registered with them. The dispatcher keeps one
// per message id. Generic on the connection type, which is BaseConn
// throughout the game.
template <typename TConn>
class BaseMH {
public:
    virtual ~BaseMH() = default;

    // Throws MsgArgumentError when an argument cannot be read; whatever the
    // registered callable throws passes through.
    virtual void HandlerMsg(TConn& conn, std::string_view json) = 0;

    // The next argument: one property name (never looked at, so values are
    // taken in text order whatever their keys say) and its value.
    template <typename T>
    static T GetFromJsonReader(JsonTokenReader& reader) {
        return argreading::ReadArgument<T>(reader);
    }
};

}  // namespace game
