/*
 * Drops the received-body handler once the base class has handled destruction.
 */
#include "wire/server/BaseServer.h"

namespace game {

void BaseServer::OnDestroy() {
    ObjectInActor::OnDestroy();
    msgHandler = nullptr;
}

}  // namespace game
