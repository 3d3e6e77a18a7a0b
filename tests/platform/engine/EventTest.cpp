/*
 * A listener stays attached exactly as long as its Subscription holds it, even when the handle is
 * reset in the middle of an Invoke.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"

using engine::Event;
using engine::Subscription;

TEST(Event, DroppedSubscriptionIsNeverCalled) {
    Event<int> ev;
    int a = 0, b = 0;
    Subscription sa = ev.Subscribe([&](int v) { a += v; });
    {
        Subscription sb = ev.Subscribe([&](int v) { b += v; });
        ev.Invoke(1);
    }
    // sb has left its scope, so only a gets the 2: a is 1 + 2 = 3 and b stays 1.
    ev.Invoke(2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(ev.listenerCount(), 1u);
}

TEST(Event, ListenerRemovedDuringRaiseIsSkippedAndAddedOneWaits) {
    Event<> ev;
    std::vector<int> calls;
    // Declared ahead of first because its callback captures both.
    Subscription second;
    Subscription late;
    Subscription first = ev.Subscribe([&] {
        calls.push_back(1);
        second.Reset();
        late = ev.Subscribe([&] { calls.push_back(3); });
    });
    second = ev.Subscribe([&] { calls.push_back(2); });
    ev.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST(Event, SubscriptionOutlivingTheEventIsHarmless) {
    Subscription s;
    {
        Event<> ev;
        s = ev.Subscribe([] {});
    }
    s.Reset();
    SUCCEED();
}
