#pragma once
#include <string>

#include "framework/core/ObjectInActor.h"

namespace game {

// A local address kept on the template for tools that want one; nothing in
// the client reads it.
class IPConfigHelper : public ObjectInActor {
public:
    std::string ipForLocal = "127.0.0.1";
    int portForLocal = 1034;
};

}  // namespace game
