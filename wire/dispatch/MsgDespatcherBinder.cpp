/*
 * Connects a network component to the dispatcher on the same entity by building one receive
 * callback and storing it in msgHandler. The dispatcher is looked up first, and without it nothing
 * is bound. Received bodies then go through this callback to the dispatcher's byte overload.
 */
#include "wire/dispatch/MsgDespatcherBinder.h"

#include "wire/dispatch/MsgDespatcher.h"
#include "wire/net/BaseClient.h"
#include "wire/server/BaseServer.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

void MsgDespatcherBinder::PreInitComponent() {
    ObjectInActor::PreInitComponent();
    MsgDespatcher* despatcher = entity().GetComponent<MsgDespatcher>();
    if (!despatcher) {
        DLoger::LError(entity().name() + "：MsgDespatcherBinder没有找到MsgDespatcher");
        return;
    }
    // Through the virtual slot, so a client dispatcher receives through its
    // own override; a handle, so a dispatcher that has gone is not called.
    BaseConn::ReceiveHandler handler = [d = engine::Handle<MsgDespatcher>(despatcher)](BaseConn& conn,
                                                                                       std::span<const uint8_t> data) {
        // A body that arrives after the dispatcher is gone is dropped without a log line.
        if (MsgDespatcher* target = d.get()) target->HandlerMsg(conn, data);
    };
    // The server is asked first, so an entity holding both gets only its server bound.
    if (auto* server = entity().GetComponent<BaseServer>()) {
        server->msgHandler = std::move(handler);
    } else if (auto* client = entity().GetComponent<BaseClient>()) {
        client->msgHandler = std::move(handler);
    } else {
        DLoger::LError(entity().name() + "：MsgDespatcherBinder没有找到BaseServer或BaseClient");
    }
}

void RegisterMsgDespatcherBinderTypes() {
    engine::ComponentRegistry::Register<MsgDespatcherBinder>("MsgDespatcherBinder");
}

}  // namespace game
