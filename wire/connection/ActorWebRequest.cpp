/*
 * Starts a web request through its owner's AsyncAction and keeps the future of the answer.
 * Construct it, await Finished, then call Result once, because reading the future uses it up.
 */
#include "wire/connection/ActorWebRequest.h"

#include <chrono>
#include <utility>

#include "engine/core/Entity.h"
#include "framework/core/Actor.h"
#include "framework/core/ExceptionText.h"

namespace game {

namespace {
// A component added below the actor after its passes has no link yet.
ObjectInActor& Linked(ObjectInActor& owner) {
    if (!owner.actor) owner.actor = owner.entity().GetComponentInParent<Actor>();
    return owner;
}
}  // namespace

ActorWebRequest::ActorWebRequest(ObjectInActor& owner, host::WebRequest request)
    : answer_(std::make_shared<std::future<host::WebResult>>(
          Linked(owner).AsyncAction([request = std::move(request)] { return request.Perform(); }))) {}

engine::WaitUntil ActorWebRequest::Finished() const {
    // The condition holds its own share of the future, so it does not depend on this object's
    // lifetime. The zero timeout polls without blocking.
    return engine::WaitUntil{
        [answer = answer_] { return answer->wait_for(std::chrono::seconds(0)) == std::future_status::ready; }};
}

host::WebResult ActorWebRequest::Result() {
    host::WebResult result;
    try {
        // get rethrows an exception stored by the worker; it becomes the result's error text.
        result = answer_->get();
    } catch (const std::exception& e) {
        result.error = ExceptionText(e);
    }
    return result;
}

}  // namespace game
