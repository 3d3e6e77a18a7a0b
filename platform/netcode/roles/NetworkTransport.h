#pragma once
// The transport settings that live on the manager's entity, so templates can
// set the port and limits; the manager reads them when a role starts.
#include <cstdint>

#include "engine/core/Component.h"
#include "netcode/transport/Transport.h"

namespace netcode {

class NetworkTransport final : public engine::Component {
public:
    uint16_t port = 7777;
    TransportSettings settings;
};

}  // namespace netcode
