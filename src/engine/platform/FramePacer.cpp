/*
 * Wait holds a frame loop to a grid of due times: it sleeps until _next, then moves _next on by
 * one period. The clock and the sleeper are injectable, so the logic can run without real time.
 */
#include "engine/platform/FramePacer.h"

#include <chrono>
#include <thread>

namespace engine {

FramePacer::FramePacer(Clock clock, Sleeper sleep) : _clock(std::move(clock)), _sleep(std::move(sleep)) {
    if (!_clock) {
        _clock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    }
    if (!_sleep) {
        _sleep = [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); };
    }
}

double FramePacer::Wait(int fps, bool vsync) {
    if (fps <= 0) {
        _next = -1.0;
        return 0.0;
    }
    const bool trustVsync = vsync && !_vsyncIgnored;
    // At 60 fps the period is 16.7 ms, or 15 ms while vsync is trusted.
    const double period = (trustVsync ? 0.9 : 1.0) / fps;
    const double now = _clock();
    if (_next < 0.0 || now - _next > period) {
        _next = now + period; // first frame, or far behind: start the grid here
        return 0.0;
    }
    double slept = 0.0;
    if (now < _next) {
        slept = _next - now;
        _sleep(slept);
    }
    // Advances from the due time, not from now, so an overlong sleep does not add up over frames.
    _next += period;
    if (trustVsync) {
        // One frame without a sleep restarts the count; once set, _vsyncIgnored stays set.
        _backstopFrames = slept > 0.0 ? _backstopFrames + 1 : 0;
        _vsyncIgnored = _backstopFrames >= kVsyncTrustFrames;
    }
    return slept;
}

} // namespace engine
