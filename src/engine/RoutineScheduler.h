#pragma once

#include "engine/Routine.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// Runs the routines of one scene. Each started routine has an entry (slot + generation, as in
// RoutineHandle) and sits in at most one wait queue at a time. The frame loop calls the
// Resume* functions at their points of the frame; see Scene::RunFrame.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Takes the routine and runs it at once up to its first wait. `owner` is an opaque tag
    // (the component) used only for diagnostics. An empty routine gives an empty handle.
    RoutineHandle Start(Routine routine, const void* owner = nullptr);
    // Stops a routine: it never resumes and its frame (and those of routines it awaits) is
    // destroyed. A routine that stops itself is destroyed when it next waits or ends. Stale or
    // empty handles are ignored.
    void Stop(RoutineHandle handle);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    size_t ActiveCount() const { return _active; }
    // Hands a suspended routine to `to` under the same handle (slot and generation), keeping its
    // wait: it resumes there and never here. Used when objects are kept across a scene change.
    // False (and nothing changes) when the handle is stale, the routine is running, or `to`
    // already uses that slot or has handed out a later generation of it.
    bool MoveTo(RoutineHandle handle, RoutineScheduler& to);

    // Calls `fn` once after `delay` seconds (interval < 0), or first after `delay` and then
    // every `interval` seconds, until stopped.
    RoutineHandle Invoke(std::function<void()> fn, double delay, double interval = -1.0,
                         const void* owner = nullptr);
    // The routine behind Invoke: waits `delay`, calls `fn`, then every `interval` (< 0: once).
    static Routine DelayedCall(std::function<void()> fn, double delay, double interval);

    // --- Driven by the frame loop ---
    void ResumeFrame();      // next-frame, seconds and until waits (after Update)
    void ResumeEndOfFrame(); // after rendering
    void ResumeFixedStep();  // after FixedUpdate in each fixed step

    // --- Used by the awaitables ---
    enum class Wait : uint8_t { None, NextFrame, Seconds, EndOfFrame, Until, FixedStep };
    void Park(uint32_t slot, std::coroutine_handle<> leaf, Wait wait, double seconds = 0.0,
              std::function<bool()> condition = {});

private:
    struct Entry {
        uint32_t generation = 0; // odd while the entry is in use
        Routine::Handle root;
        std::coroutine_handle<> leaf;
        const void* owner = nullptr;
        Wait wait = Wait::None;
        double wakeTime = 0.0;
        int64_t parkedFrame = 0;
        int64_t parkedFixedStep = 0;
        std::function<bool()> condition;
        bool running = false;
        bool stopRequested = false;
    };
    struct Ticket {
        uint32_t slot;
        uint32_t generation;
    };

    uint32_t Allocate();
    void Free(uint32_t slot);
    void Resume(uint32_t slot);
    template <typename Ready> void ResumeQueue(std::vector<Ticket>& queue, Wait wait, Ready ready);

    std::vector<Entry> _entries;
    std::vector<uint32_t> _free;
    std::vector<Ticket> _frameQueue; // NextFrame, Seconds and Until
    std::vector<Ticket> _endOfFrameQueue;
    std::vector<Ticket> _fixedQueue;
    std::vector<Ticket> _batch;
    size_t _active = 0;
};

} // namespace engine
