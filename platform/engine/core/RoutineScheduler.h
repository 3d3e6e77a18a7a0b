#pragma once
// Keeps the routines of one world and resumes them in the frame phases that
// their waits name. Timed waits sit in heaps, so routines that are not due
// cost nothing per frame.
#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class Behaviour;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts a routine and runs it up to its first wait.
    RoutineHandle Start(Routine routine, Behaviour* owner);
    void Stop(RoutineHandle routine);
    void StopAllOf(Behaviour& owner);
    bool IsRunning(RoutineHandle routine) const;
    size_t liveCount() const { return live_; }

    // waits, registered by the awaiters of Routine.h
    void WaitNextFrame(uint32_t slot);
    void WaitScaled(uint32_t slot, double seconds);
    void WaitReal(uint32_t slot, double seconds);
    void WaitFixed(uint32_t slot);
    void WaitEndOfFrame(uint32_t slot);
    void WaitPredicate(uint32_t slot, std::function<bool()> ready);
    // Returns false when the child ended already (the parent goes on at once).
    bool WaitChild(uint32_t slot, Routine::CoHandle child);
    bool WaitFor(uint32_t slot, RoutineHandle other);

    // frame phases, called by the world; most frames find nothing due, and
    // learn so here without a call
    void RunFramePhase() {
        if (!nextFrame_.empty() || !predicates_.empty() || Due(scaled_, time_.time) ||
            Due(real_, time_.realtimeSinceStartup))
            RunDueFramePhase();
    }
    void RunFixedPhase() {
        if (!fixed_.empty()) RunDueFixedPhase();
    }
    void RunEndOfFramePhase() {
        if (!endOfFrame_.empty()) RunDueEndOfFramePhase();
    }

private:
    enum class WaitKind : uint8_t { None, NextFrame, Scaled, Real, Fixed, EndOfFrame, Predicate, Routine };
    struct Record {
        Routine::CoHandle h;
        Handle<Behaviour> owner;
        bool hasOwner = false;
        uint32_t generation = 0;
        uint32_t waitToken = 0;
        WaitKind wait = WaitKind::None;
        bool alive = false;
        bool running = false;
        bool stopRequested = false;
        std::function<bool()> predicate;
        std::vector<std::pair<uint32_t, uint32_t>> waiters;  // (slot, generation) of routines waiting for this one
    };
    struct Timed {
        double due;
        uint64_t seq;
        uint32_t slot;
        uint32_t generation;
        uint32_t token;
        int64_t frame;  // when the wait began: a timed wait lasts into a later frame
        bool operator>(const Timed& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    struct Ticket {
        uint32_t slot;
        uint32_t generation;
        uint32_t token;
        int64_t frame = 0;  // when the wait began, for the waits that end in a later frame
    };
    using TimedHeap = std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>>;
    static constexpr double kDueEpsilon = 1e-9;

    static bool Due(const TimedHeap& heap, double now) { return !heap.empty() && heap.top().due <= now + kDueEpsilon; }
    void RunDueFramePhase();
    void RunDueFixedPhase();
    void RunDueEndOfFramePhase();

    uint32_t Allocate(Routine::CoHandle h, Behaviour* owner);
    Ticket MakeTicket(uint32_t slot, WaitKind kind);
    bool Valid(const Ticket& t) const;
    void Resume(uint32_t slot);
    void Finish(uint32_t slot);
    void Free(uint32_t slot);
    void RunTickets(std::vector<Ticket>& list, std::vector<Ticket>& scratch);
    void RunHeap(TimedHeap& heap, double now);
    void RunNextFrame();

    const TimeState& time_;
    std::vector<Record> records_{1};
    std::vector<uint32_t> free_;
    size_t live_ = 0;
    uint64_t seq_ = 0;
    TimedHeap scaled_;
    TimedHeap real_;
    std::vector<Ticket> nextFrame_, fixed_, endOfFrame_, predicates_;
    std::vector<Ticket> scratch_;
    std::vector<Timed> notYet_;
};

}  // namespace engine
