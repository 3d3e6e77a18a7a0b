/*
 * Looks up the dispatcher once among the parents, logging an error when none is found. Every
 * registration then goes through one null check, so without a dispatcher it logs the id and
 * registers nothing.
 */
#include "wire/dispatch/BaseMsgHandler.h"

#include "engine/core/Entity.h"

namespace game {

void BaseMsgHandler::InitComponent() {
    ObjectInActor::InitComponent();
    msgDespatcher = entity().GetComponentInParent<MsgDespatcher>();
    if (!msgDespatcher) DLoger::LError(entity().name() + "：没有在父节点中找到MsgDespatcher");
}

void BaseMsgHandler::RegisterHandler(uint16_t msg, std::function<void(BaseConn&, const JsonValue&)> mh) {
    if (MsgDespatcher* d = Despatcher(msg)) d->RegisterHandler<JsonValue>(msg, std::move(mh));
}

MsgDespatcher* BaseMsgHandler::Despatcher(uint16_t msg) const {
    MsgDespatcher* d = msgDespatcher.get();
    if (!d) DLoger::LError(entity().name() + "：没有MsgDespatcher，无法注册消息" + std::to_string(msg));
    return d;
}

}  // namespace game
