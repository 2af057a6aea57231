/*
 * Runs coroutines by keeping, for each slot, the root frame it owns and the leaf frame that is
 * waiting. Start resumes a routine at once; awaiting a wait type reaches Park through the promise,
 * which records the wait and queues a ticket, and the frame, end-of-frame and fixed-step passes
 * later work through those queues. A slot's generation is odd in use and even when free, which
 * exposes stale tickets and handles. Entries can move whenever a routine runs, so references to
 * them must not be kept across a resume.
 */
#include "engine/RoutineScheduler.h"

#include "engine/Debug.h"
#include "engine/Time.h"

#include <cassert>
#include <exception>

namespace engine {

// ---- Routine ----

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_h) {
            _h.destroy();
        }
        _h = std::exchange(other._h, {});
    }
    return *this;
}

Routine::~Routine() {
    if (_h) {
        _h.destroy();
    }
}

std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
    promise_type& p = _h.promise();
    // The inner routine takes over the caller's scheduler and slot before it runs, so its own
    // waits park the outermost routine's entry with the inner frame as leaf.
    p.scheduler = caller.promise().scheduler;
    p.slot = caller.promise().slot;
    p.continuation = caller;
    return _h; // start the inner routine now
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    p.finished = true;
    // An inner routine passes control straight to the one awaiting it. A root has no continuation,
    // so control returns to Resume, which sees done() and frees the slot.
    if (p.continuation) {
        return p.continuation;
    }
    return std::noop_coroutine();
}

// Rethrows to find the exception's type and logs it. The coroutine then goes on to its final
// suspend, so a routine awaiting this one continues as if it had ended normally.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError("A routine stopped with an exception: {}", e.what());
    } catch (...) {
        Debug::LogError("A routine stopped with an unknown exception");
    }
}

namespace {

void ParkHere(Routine::Handle h, RoutineScheduler::Wait wait, double seconds = 0.0,
              std::function<bool()> condition = {}) {
    auto& p = h.promise();
    // Routines start suspended, so Start or an awaiting routine has set the scheduler before the
    // body can reach a wait.
    assert(p.scheduler != nullptr && "routines must be started with StartRoutine");
    p.scheduler->Park(p.slot, h, wait, seconds, std::move(condition));
}

} // namespace

void NextFrame::await_suspend(Routine::Handle h) const {
    ParkHere(h, RoutineScheduler::Wait::NextFrame);
}
void Seconds::await_suspend(Routine::Handle h) const {
    ParkHere(h, RoutineScheduler::Wait::Seconds, seconds);
}
void EndOfFrame::await_suspend(Routine::Handle h) const {
    ParkHere(h, RoutineScheduler::Wait::EndOfFrame);
}
void Until::await_suspend(Routine::Handle h) const {
    ParkHere(h, RoutineScheduler::Wait::Until, 0.0, condition);
}
void FixedStep::await_suspend(Routine::Handle h) const {
    ParkHere(h, RoutineScheduler::Wait::FixedStep);
}

// ---- RoutineScheduler ----

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

uint32_t RoutineScheduler::Allocate() {
    uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<uint32_t>(_entries.size());
        _entries.emplace_back();
    }
    Entry& e = _entries[slot];
    e.generation += 1; // even -> odd: in use
    ++_active;
    return slot;
}

void RoutineScheduler::Free(uint32_t slot) {
    Entry& e = _entries[slot];
    assert((e.generation & 1u) != 0);
    // The entry is reset and listed as free before the frame is destroyed, because destructors of
    // the routine's locals may call back into the scheduler.
    Routine::Handle root = std::exchange(e.root, {});
    e.leaf = {};
    e.owner = nullptr;
    e.wait = Wait::None;
    e.condition = nullptr;
    e.running = false;
    e.stopRequested = false;
    e.generation += 1; // odd -> even: free; stale tickets and handles no longer match
    _free.push_back(slot);
    --_active;
    if (root) {
        root.destroy(); // destroys the frames of awaited inner routines too
    }
}

RoutineHandle RoutineScheduler::Start(Routine routine, const void* owner) {
    Routine::Handle h = routine.Release();
    if (!h) {
        return {};
    }
    const uint32_t slot = Allocate();
    Entry& e = _entries[slot];
    e.root = h;
    e.leaf = h;
    e.owner = owner;
    h.promise().scheduler = this;
    h.promise().slot = slot;
    // The handle is built before the resume, which may finish the routine or move the entries. A
    // routine that ends without waiting thus returns an already stale handle.
    const RoutineHandle handle{slot, e.generation};
    Resume(slot);
    return handle;
}

void RoutineScheduler::Resume(uint32_t slot) {
    {
        Entry& e = _entries[slot];
        e.wait = Wait::None;
        e.condition = nullptr;
        // While this is set, Stop only leaves a request, since a coroutine frame must not be
        // destroyed while it executes.
        e.running = true;
        std::coroutine_handle<> leaf = e.leaf;
        leaf.resume();
    }
    // The entry vector may have grown while the routine ran (it may start routines).
    Entry& e = _entries[slot];
    e.running = false;
    if (e.stopRequested || e.root.done()) {
        Free(slot);
    }
}

void RoutineScheduler::Park(uint32_t slot, std::coroutine_handle<> leaf, Wait wait, double seconds,
                            std::function<bool()> condition) {
    Entry& e = _entries[slot];
    e.leaf = leaf;
    e.wait = wait;
    e.parkedFrame = Time::FrameCount();
    e.parkedFixedStep = Time::FixedStepCount();
    // The delay counts from the moment of parking: 0.5 seconds parked at 10.0 wakes at 10.5 or in
    // the first frame after it.
    e.wakeTime = Time::TimeSinceStart() + seconds;
    e.condition = std::move(condition);
    const Ticket t{slot, e.generation};
    switch (wait) {
    case Wait::EndOfFrame: _endOfFrameQueue.push_back(t); break;
    case Wait::FixedStep: _fixedQueue.push_back(t); break;
    default: _frameQueue.push_back(t); break;
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) {
        return;
    }
    Entry& e = _entries[handle.slot];
    if (e.running) {
        e.stopRequested = true; // freed when it next suspends
        return;
    }
    Free(handle.slot);
}

// Moves a waiting routine to another scheduler under the same slot and generation, so handles
// already given out work there. On false both schedulers are unchanged.
bool RoutineScheduler::MoveTo(RoutineHandle handle, RoutineScheduler& to) {
    if (&to == this || !IsRunning(handle) || _entries[handle.slot].running) {
        return false;
    }
    const uint32_t slot = handle.slot;
    if (slot < to._entries.size()) {
        const uint32_t there = to._entries[slot].generation;
        // A handle of generation 5 fits a free slot at 4 but not one at 6: going back to 5 would
        // let stale handles and tickets of that slot match again.
        if ((there & 1u) != 0 || there >= handle.generation) {
            return false;
        }
        std::erase(to._free, slot);
    } else {
        // Grows the target up to the slot and lists only the gaps as free: from size 2 to slot 4,
        // slots 2 and 3 become free and 4 is taken.
        for (auto i = static_cast<uint32_t>(to._entries.size()); i <= slot; ++i) {
            to._entries.emplace_back();
            if (i != slot) {
                to._free.push_back(i);
            }
        }
    }
    Entry& src = _entries[slot];
    Entry& dst = to._entries[slot];
    dst.generation = handle.generation;
    dst.root = std::exchange(src.root, {});
    dst.leaf = src.leaf;
    dst.owner = src.owner;
    dst.wait = src.wait;
    dst.wakeTime = src.wakeTime;
    dst.parkedFrame = src.parkedFrame;
    dst.parkedFixedStep = src.parkedFixedStep;
    dst.condition = std::move(src.condition);
    dst.running = false;
    dst.stopRequested = false;
    ++to._active;
    // Every frame from the waiting leaf up to the root parks through its promise: point them all
    // at the new scheduler.
    for (std::coroutine_handle<> c = dst.leaf; c;) {
        // The cast back from an untyped handle holds because leaves and continuations are both set
        // from a Routine::Handle.
        auto frame = Routine::Handle::from_address(c.address());
        frame.promise().scheduler = &to;
        c = frame.promise().continuation;
    }
    const Ticket t{slot, dst.generation};
    switch (dst.wait) {
    case Wait::None: break;
    case Wait::EndOfFrame: to._endOfFrameQueue.push_back(t); break;
    case Wait::FixedStep: to._fixedQueue.push_back(t); break;
    default: to._frameQueue.push_back(t); break;
    }
    Free(slot); // the root was taken: nothing is destroyed, the old tickets go stale
    return true;
}

void RoutineScheduler::StopAll() {
    for (uint32_t slot = 0; slot < _entries.size(); ++slot) {
        if ((_entries[slot].generation & 1u) != 0) {
            Stop({slot, _entries[slot].generation});
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    // An empty handle fails the odd test, and a routine asked to stop already counts as not
    // running.
    return handle.slot < _entries.size() && (handle.generation & 1u) != 0 &&
           _entries[handle.slot].generation == handle.generation && !_entries[handle.slot].stopRequested;
}

template <typename Ready>
void RoutineScheduler::ResumeQueue(std::vector<Ticket>& queue, Wait wait, Ready ready) {
    if (queue.empty()) {
        return;
    }
    _batch.clear();
    _batch.swap(queue); // routines parking while this runs go to the fresh queue
    std::vector<Ticket> batch;
    // The tickets are walked from a local vector, so a nested pass that reuses _batch cannot
    // change the one being iterated.
    batch.swap(_batch);
    for (const Ticket& t : batch) {
        Entry& e = _entries[t.slot];
        // Checked per ticket because a routine resumed earlier in this batch may have stopped this
        // one or caused its slot to be reused.
        if (e.generation != t.generation || e.stopRequested) {
            continue;
        }
        // Wait::None accepts any kind of wait, as the frame queue mixes NextFrame, Seconds and
        // Until.
        if (wait != Wait::None && e.wait != wait) {
            continue;
        }
        if (!ready(e)) {
            queue.push_back(t);
            continue;
        }
        Resume(t.slot);
    }
    batch.clear();
    _batch.swap(batch); // keep the buffer's capacity for the next frame
}

void RoutineScheduler::ResumeFrame() {
    const int64_t frame = Time::FrameCount();
    const double now = Time::TimeSinceStart();
    ResumeQueue(_frameQueue, Wait::None, [&](Entry& e) {
        if (e.parkedFrame >= frame) {
            return false; // never resume in the frame that parked it
        }
        switch (e.wait) {
        case Wait::NextFrame: return true;
        // The tolerance absorbs rounding: a wake time of 0.1 + 0.2, slightly above 0.3, is reached
        // at 0.3.
        case Wait::Seconds: return now + 1e-9 >= e.wakeTime;
        case Wait::Until: return e.condition();
        default: return false;
        }
    });
}

void RoutineScheduler::ResumeEndOfFrame() {
    ResumeQueue(_endOfFrameQueue, Wait::EndOfFrame, [](Entry&) { return true; });
}

void RoutineScheduler::ResumeFixedStep() {
    const int64_t step = Time::FixedStepCount();
    // A routine parked at step count 7 stays queued until the count reads 8.
    ResumeQueue(_fixedQueue, Wait::FixedStep, [&](Entry& e) { return e.parkedFixedStep < step; });
}

// The function is taken by value so that it lives in the coroutine frame across waits. A negative
// interval calls it once; an interval of 0 calls it every frame. The first call comes in a later
// frame even with no delay, since Seconds always suspends.
Routine RoutineScheduler::DelayedCall(std::function<void()> fn, double delay, double interval) {
    co_await Seconds{delay};
    for (;;) {
        fn();
        if (interval < 0.0) {
            co_return;
        }
        co_await Seconds{interval};
    }
}

RoutineHandle RoutineScheduler::Invoke(std::function<void()> fn, double delay, double interval,
                                       const void* owner) {
    return Start(DelayedCall(std::move(fn), delay, interval), owner);
}

} // namespace engine
