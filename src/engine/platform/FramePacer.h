#pragma once

#include <functional>

namespace engine {

// Keeps a real-time frame loop at the target frame rate by sleeping until the next frame is due,
// for displays without vsync (Xvfb, some drivers) where the loop would otherwise run as fast as the
// CPU allows. Frames are due on a steady grid of 1/fps s; a frame that comes late does not make
// the next ones hurry (after more than one period behind, the grid restarts from now). With vsync
// on, the swap already waits: the pacer then only steps in at a rate 10% above the target, so it
// never delays a frame vsync would show; once it has had to sleep for kVsyncTrustFrames frames in
// a row, the swap is taken not to wait (Xvfb claims vsync and does not) and the full cap applies.
class FramePacer {
public:
    using Clock = std::function<double()>; // monotonic seconds
    using Sleeper = std::function<void(double seconds)>;

    // Defaults: std::chrono::steady_clock and std::this_thread::sleep_for.
    explicit FramePacer(Clock clock = {}, Sleeper sleep = {});

    // Call once per frame, after the frame was shown. `fps` <= 0 means no cap. Returns the time
    // slept, in seconds.
    double Wait(int fps, bool vsync);
    // Forgets the grid (after a pause, such as while the window was hidden).
    void Reset() { _next = -1.0; }
    // True once vsync was claimed but found not to pace the loop.
    bool VsyncIgnored() const { return _vsyncIgnored; }

    static constexpr int kVsyncTrustFrames = 30;

private:
    Clock _clock;
    Sleeper _sleep;
    double _next = -1.0; // when the next frame is due; < 0 before the first frame
    int _backstopFrames = 0;
    bool _vsyncIgnored = false;
};

} // namespace engine
