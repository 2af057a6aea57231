#pragma once

#include <cstdint>

namespace engine {

// Frame time. One clock for the whole run, advanced by the frame loop (Scene::RunFrame); all
// values in seconds. Timers accumulate in double so long runs stay exact; a fixed frame time
// (SetFixedFrameTime) makes a run repeatable to the bit. Main thread only.
class Time {
public:
    // Scaled duration of the current frame (0 while paused with timeScale 0).
    static float DeltaTime() { return static_cast<float>(_deltaTime); }
    static float UnscaledDeltaTime() { return static_cast<float>(_unscaledDeltaTime); }
    // Step of the fixed update (physics), 0.02 s by default; during a fixed step DeltaTime()
    // returns this value.
    static float FixedDeltaTime() { return static_cast<float>(_fixedDeltaTime); }
    static void SetFixedDeltaTime(double seconds);
    // Scaled time since start; double for exact accumulation.
    static double TimeSinceStart() { return _time; }
    static float time() { return static_cast<float>(_time); }
    static double UnscaledTimeSinceStart() { return _unscaledTime; }
    static float TimeScale() { return static_cast<float>(_timeScale); }
    static void SetTimeScale(double scale);
    static int64_t FrameCount() { return _frameCount; }
    static int64_t FixedStepCount() { return _fixedStepCount; }
    static bool InFixedStep() { return _inFixedStep; }
    // True while Scene::RunFrame runs (between BeginFrame and the end of the frame).
    static bool InFrame() { return _inFrame; }
    static void SetInFrame(bool inFrame) { _inFrame = inFrame; }

    // Frames per second the platform loop aims for (-1: as fast as vsync allows).
    static int TargetFrameRate() { return _targetFrameRate; }
    static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }

    // Largest frame time fed to the game; longer frames (a debugger stop, a slow load) are cut.
    static constexpr double kMaxDeltaTime = 0.1;
    // At most this many fixed steps run in one frame; the rest of the backlog is dropped.
    static constexpr int kMaxFixedStepsPerFrame = 8;

    // --- Driven by the frame loop ---
    // Starts a frame of `unscaledDelta` seconds (clamped to kMaxDeltaTime).
    static void BeginFrame(double unscaledDelta);
    // True (and the fixed clock advanced) while another fixed step is due this frame.
    static bool BeginFixedStep();
    static void EndFixedStep();
    static void ResetForTests();

private:
    static inline double _deltaTime = 0.0;
    static inline double _unscaledDeltaTime = 0.0;
    static inline double _fixedDeltaTime = 0.02;
    static inline double _time = 0.0;
    static inline double _unscaledTime = 0.0;
    static inline double _timeScale = 1.0;
    static inline double _fixedAccumulator = 0.0;
    static inline double _frameDeltaSaved = 0.0;
    static inline int64_t _frameCount = 0;
    static inline int64_t _fixedStepCount = 0;
    static inline int _fixedStepsThisFrame = 0;
    static inline int _targetFrameRate = -1;
    static inline bool _inFixedStep = false;
    static inline bool _inFrame = false;
};

} // namespace engine
