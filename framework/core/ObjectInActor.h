#pragma once
// A component that works for the actor above it (the network client, the
// message despatcher, the feature modules). The actor links it before any
// initialisation pass runs.
#include <future>
#include <stdexcept>

#include "engine/core/Object.h"
#include "framework/core/Actor.h"
#include "framework/core/TBehaviour.h"

namespace game {

class ObjectInActor : public TBehaviour {
public:
    template <typename F>
    auto AsyncAction(F asyncAction) -> std::future<std::invoke_result_t<F>> {
        if (Actor* a = actor.get()) return a->AsyncAction(std::move(asyncAction));
        return Failed<std::invoke_result_t<F>>();
    }
    std::future<void> Delay(float seconds) {
        if (Actor* a = actor.get()) return a->Delay(seconds);
        return Failed<void>();
    }

    engine::Handle<Actor> actor;

private:
    template <typename R>
    static std::future<R> Failed() {
        std::promise<R> p;
        p.set_exception(std::make_exception_ptr(std::logic_error("ObjectInActor has no actor")));
        return p.get_future();
    }
};

}  // namespace game
