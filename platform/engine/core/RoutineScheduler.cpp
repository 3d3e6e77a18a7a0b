/*
 * Runs coroutines from a table of records: Start gives a routine a slot and resumes it, and its
 * awaiters register the next wait under that slot. Phase, timed and predicate waits leave a ticket
 * in a list or heap, which the matching frame phase takes out and resumes if still valid. A wait
 * for another routine is kept in that routine's record, and Finish resumes it. Stopping a routine
 * leaves its tickets behind as stale. Resuming may grow the table, so a Record reference must not
 * be used across it.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <system_error>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    for (auto& r : records_)
        if (r.alive && r.h) r.h.destroy();
}

// Generation and wait token are not reset, so handles and tickets from the slot's earlier routine
// cannot match the new one. The promise must hold the scheduler and slot before the first resume,
// because the awaiters reach the scheduler through them.
uint32_t RoutineScheduler::Allocate(Routine::CoHandle h, Behaviour* owner) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[slot];
    r.h = h;
    r.owner = owner;
    r.hasOwner = owner != nullptr;
    r.alive = true;
    r.running = false;
    r.stopRequested = false;
    r.wait = WaitKind::None;
    r.predicate = nullptr;
    r.waiters.clear();
    h.promise().scheduler = this;
    h.promise().slot = slot;
    if (owner) owner->routines_.push_back(slot);
    ++live_;
    return slot;
}

RoutineHandle RoutineScheduler::Start(Routine routine, Behaviour* owner) {
    Routine::CoHandle h = routine.Release();
    if (!h) return {};
    const uint32_t slot = Allocate(h, owner);
    // Taken before Resume, since a routine that ends in its first run has its generation bumped by
    // Free; the caller then holds a handle that reads as not running.
    const RoutineHandle handle{slot, records_[slot].generation};
    Resume(slot);
    return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle routine) const {
    if (!routine || routine.index >= records_.size()) return false;
    const Record& r = records_[routine.index];
    return r.alive && r.generation == routine.generation;
}

void RoutineScheduler::Stop(RoutineHandle routine) {
    if (!IsRunning(routine)) return;
    Record& r = records_[routine.index];
    if (r.running) {
        r.stopRequested = true;  // it is on the stack: end it when it suspends
        return;
    }
    Finish(routine.index);
}

void RoutineScheduler::StopAllOf(Behaviour& owner) {
    // Moved out first, because Finish can run destructors that start routines and so change the
    // owner's list during the loop.
    const std::vector<uint32_t> slots = std::move(owner.routines_);
    owner.routines_.clear();
    for (uint32_t slot : slots) {
        Record& r = records_[slot];
        if (!r.alive) continue;
        r.hasOwner = false;  // the owner's list is already cleared
        if (r.running) {
            r.stopRequested = true;
        } else {
            Finish(slot);
        }
    }
}

RoutineScheduler::Ticket RoutineScheduler::MakeTicket(uint32_t slot, WaitKind kind) {
    Record& r = records_[slot];
    r.wait = kind;
    // A new token outdates the slot's earlier tickets: after a wait with token 4 the next one has
    // 5, and a leftover ticket with 4 fails Valid.
    ++r.waitToken;
    return {slot, r.generation, r.waitToken};
}

bool RoutineScheduler::Valid(const Ticket& t) const {
    const Record& r = records_[t.slot];
    return r.alive && r.generation == t.generation && r.waitToken == t.token && !r.running;
}

void RoutineScheduler::WaitNextFrame(uint32_t slot) {
    Ticket t = MakeTicket(slot, WaitKind::NextFrame);
    t.frame = time_.frameCount;
    nextFrame_.push_back(t);
}
void RoutineScheduler::WaitFixed(uint32_t slot) { fixed_.push_back(MakeTicket(slot, WaitKind::Fixed)); }
void RoutineScheduler::WaitEndOfFrame(uint32_t slot) { endOfFrame_.push_back(MakeTicket(slot, WaitKind::EndOfFrame)); }

void RoutineScheduler::WaitScaled(uint32_t slot, double seconds) {
    const Ticket t = MakeTicket(slot, WaitKind::Scaled);
    // The sequence number breaks ties, so two waits due at 3.0 resume in the order they were
    // registered.
    scaled_.push({time_.time + seconds, ++seq_, t.slot, t.generation, t.token, time_.frameCount});
}

void RoutineScheduler::WaitReal(uint32_t slot, double seconds) {
    const Ticket t = MakeTicket(slot, WaitKind::Real);
    real_.push({time_.realtimeSinceStartup + seconds, ++seq_, t.slot, t.generation, t.token, time_.frameCount});
}

void RoutineScheduler::WaitPredicate(uint32_t slot, std::function<bool()> ready) {
    records_[slot].predicate = std::move(ready);
    predicates_.push_back(MakeTicket(slot, WaitKind::Predicate));
}

// The child takes the parent's owner, so StopAllOf reaches both. It runs to its first wait here,
// while the parent is still marked running; if it ends in that run, its generation has moved on
// and WaitFor returns false.
bool RoutineScheduler::WaitChild(uint32_t slot, Routine::CoHandle child) {
    Behaviour* owner = records_[slot].hasOwner ? records_[slot].owner.get() : nullptr;
    const uint32_t childSlot = Allocate(child, owner);
    const RoutineHandle handle{childSlot, records_[childSlot].generation};
    Resume(childSlot);
    return WaitFor(slot, handle);
}

bool RoutineScheduler::WaitFor(uint32_t slot, RoutineHandle other) {
    // A routine that waited for itself would never be woken, so that is refused like a wait for an
    // ended one.
    if (!IsRunning(other) || other.index == slot) return false;
    MakeTicket(slot, WaitKind::Routine);
    records_[other.index].waiters.emplace_back(slot, records_[slot].generation);
    return true;
}

void RoutineScheduler::Resume(uint32_t slot) {
    Record& r = records_[slot];
    // Cleared before the resume, because the coroutine sets its next wait kind during it. The
    // running flag makes Stop put off the destruction, as a frame must not be destroyed while it
    // executes.
    r.wait = WaitKind::None;
    r.running = true;
    r.h.resume();
    Record& after = records_[slot];  // records_ may have grown
    after.running = false;
    if (after.h.done() || after.stopRequested) Finish(slot);
}

// Ends a routine that completed or was stopped. The error is read while the promise still exists,
// and waiters are resumed after Free, when this routine already reads as not running.
void RoutineScheduler::Finish(uint32_t slot) {
    Record& r = records_[slot];
    if (!r.alive) return;
    if (r.h.done() && r.h.promise().error) {
        try {
            std::rethrow_exception(r.h.promise().error);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        } catch (...) {
            Debug::LogError("routine ended with an unknown exception");
        }
    }
    if (r.hasOwner) {
        if (Behaviour* owner = r.owner.get()) std::erase(owner->routines_, slot);
    }
    // Moved to a local because Free runs frame destructors that can start a routine in this same
    // slot, and Allocate clears its waiter list.
    const auto waiters = std::move(r.waiters);
    Free(slot);
    for (const auto& [w, generation] : waiters) {
        Record& wr = records_[w];
        if (wr.alive && wr.generation == generation && wr.wait == WaitKind::Routine && !wr.running) Resume(w);
    }
}

void RoutineScheduler::Free(uint32_t slot) {
    Record& r = records_[slot];
    // The handle is copied out so that the record can be retired completely before the frame goes;
    // code run by the destructors then finds a new generation and a reusable slot.
    auto h = r.h;
    r.alive = false;
    r.h = {};
    r.predicate = nullptr;
    r.owner.Reset();
    r.hasOwner = false;
    ++r.generation;
    --live_;
    free_.push_back(slot);
    if (h) h.destroy();  // runs the frame's destructors; they may start or stop routines
}

void RoutineScheduler::RunTickets(std::vector<Ticket>& list, std::vector<Ticket>& scratch) {
    if (list.empty()) return;
    scratch.clear();
    scratch.swap(list);  // waits registered while resuming land in `list` for next time
    for (const Ticket& t : scratch)
        if (Valid(t)) Resume(t.slot);
    scratch.clear();
}

void RoutineScheduler::RunHeap(TimedHeap& heap, double now) {
    // A wait begun in this frame's updates (of no time, or of less than a
    // frame's worth once the clock is coarse) still ends in a later frame.
    notYet_.clear();
    while (Due(heap, now)) {
        const Timed t = heap.top();
        heap.pop();
        // A wait of 0 seconds begun in frame 10 is due at once but stays until frame 11. Pushed
        // back inside the loop it would return to the top and the loop would not end.
        if (t.frame >= time_.frameCount) {
            notYet_.push_back(t);
            continue;
        }
        const Ticket ticket{t.slot, t.generation, t.token};
        if (Valid(ticket)) Resume(t.slot);
    }
    for (const Timed& t : notYet_) heap.push(t);
    notYet_.clear();
}

void RoutineScheduler::RunNextFrame() {
    if (nextFrame_.empty()) return;
    scratch_.clear();
    scratch_.swap(nextFrame_);  // waits registered while resuming land in nextFrame_ for next time
    for (const Ticket& t : scratch_) {
        // Begun in this very frame (from an update, a start or a fixed step):
        // it is the next frame that resumes it.
        if (t.frame >= time_.frameCount) nextFrame_.push_back(t);
        else if (Valid(t)) Resume(t.slot);
    }
    scratch_.clear();
}

void RoutineScheduler::RunDueFramePhase() {
    RunHeap(scaled_, time_.time);
    RunHeap(real_, time_.realtimeSinceStartup);
    RunNextFrame();
    if (!predicates_.empty()) {
        // A separate list, so waits registered by routines resumed in this loop land in
        // predicates_ and are first checked there next frame.
        std::vector<Ticket> checking;
        checking.swap(predicates_);
        for (const Ticket& t : checking) {
            if (!Valid(t)) continue;
            bool ready = false;
            try {
                ready = records_[t.slot].predicate();
            } catch (const std::exception& e) {
                Debug::LogException(e);
                // A predicate that throws ends its routine, which also resumes those waiting for
                // it, rather than being asked again next frame.
                Stop({t.slot, t.generation});
                continue;
            }
            if (ready) {
                // Cleared before the resume, because the routine may store a new predicate during
                // it.
                records_[t.slot].predicate = nullptr;
                Resume(t.slot);
            } else {
                predicates_.push_back(t);
            }
        }
    }
}

void RoutineScheduler::RunDueFixedPhase() {
    std::vector<Ticket> scratch;
    RunTickets(fixed_, scratch);
}

void RoutineScheduler::RunDueEndOfFramePhase() {
    std::vector<Ticket> scratch;
    RunTickets(endOfFrame_, scratch);
}

// awaiters

namespace {

// Widens a wait given in float seconds to the double its writer meant. Plain
// widening turns 0.2f into 0.20000000298..., which a clock of 0.02 s steps
// passes only one step after the tenth; the float's shortest decimal form is
// the value the wait was written as, so it ends on the step it names.
double WaitLength(float seconds) {
    char text[32];
    double wide = seconds;
    const auto written = std::to_chars(text, text + sizeof text, seconds);
    if (written.ec == std::errc()) std::from_chars(text, written.ptr, wide);
    return wide;
}

}  // namespace

bool Routine::ChildAwaiter::await_suspend(CoHandle parent) {
    return parent.promise().scheduler->WaitChild(parent.promise().slot, child);
}
void WaitForSeconds::await_suspend(Routine::CoHandle h) const {
    h.promise().scheduler->WaitScaled(h.promise().slot, WaitLength(seconds));
}
void WaitForSecondsRealtime::await_suspend(Routine::CoHandle h) const {
    h.promise().scheduler->WaitReal(h.promise().slot, WaitLength(seconds));
}
void NextFrame::await_suspend(Routine::CoHandle h) const { h.promise().scheduler->WaitNextFrame(h.promise().slot); }
void WaitForFixedUpdate::await_suspend(Routine::CoHandle h) const {
    h.promise().scheduler->WaitFixed(h.promise().slot);
}
void WaitForEndOfFrame::await_suspend(Routine::CoHandle h) const {
    h.promise().scheduler->WaitEndOfFrame(h.promise().slot);
}
void WaitUntil::await_suspend(Routine::CoHandle h) {
    h.promise().scheduler->WaitPredicate(h.promise().slot, std::move(predicate));
}
void WaitWhile::await_suspend(Routine::CoHandle h) {
    h.promise().scheduler->WaitPredicate(h.promise().slot, [p = std::move(predicate)] { return !p(); });
}
// An empty handle does not suspend at all; one whose routine has ended is turned away later by
// WaitFor.
bool WaitForRoutine::await_ready() const { return !routine; }
bool WaitForRoutine::await_suspend(Routine::CoHandle h) const {
    return h.promise().scheduler->WaitFor(h.promise().slot, routine);
}

}  // namespace engine
