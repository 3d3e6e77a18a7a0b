#pragma once
// A web request of a component under the actor: it runs on a worker thread
// and its answer comes back through the actor's queue, so the routine that
// awaits it resumes on the main thread. An owner without a link to an actor
// takes the one above it; with none at all the request fails at once.
//
//   ActorWebRequest call(*this, host::WebRequest::Get(url));
//   co_await call.Finished();
//   const host::WebResult r = call.Result();
#include <future>
#include <memory>

#include "engine/core/Routine.h"
#include "framework/core/ObjectInActor.h"
#include "host/WebRequest.h"

namespace game {

class ActorWebRequest {
public:
    ActorWebRequest(ObjectInActor& owner, host::WebRequest request);

    engine::WaitUntil Finished() const;
    // Valid once finished; a request that could not run reads as failed.
    host::WebResult Result();

private:
    std::shared_ptr<std::future<host::WebResult>> answer_;
};

}  // namespace game
