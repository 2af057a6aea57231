/*
 * Advances one shared static clock. BeginFrame cuts the delta, adds it to the unscaled total and,
 * once scaled, to the game time and an accumulator. The loop then calls BeginFixedStep until it
 * returns false, pairing each true with EndFixedStep. What is left carries over: 0.05 s at a 0.02
 * step runs two steps and keeps 0.01.
 */
#include "engine/Time.h"

#include <algorithm>
#include <cassert>

namespace engine {

void Time::SetFixedDeltaTime(double seconds) {
    assert(seconds > 0.0);
    // The floor keeps the step above zero when assert is compiled out; a zero step would never
    // drain the accumulator.
    _fixedDeltaTime = std::max(seconds, 1e-4);
}

void Time::SetTimeScale(double scale) {
    _timeScale = std::max(scale, 0.0);
}

void Time::BeginFrame(double unscaledDelta) {
    unscaledDelta = std::clamp(unscaledDelta, 0.0, kMaxDeltaTime);
    ++_frameCount;
    _unscaledDeltaTime = unscaledDelta;
    _unscaledTime += unscaledDelta;
    _deltaTime = unscaledDelta * _timeScale;
    _time += _deltaTime;
    _fixedAccumulator += _deltaTime;
    _fixedStepsThisFrame = 0;
}

bool Time::BeginFixedStep() {
    // A small tolerance keeps e.g. 0.02 + 0.02 + 0.02 from missing its third step to rounding.
    if (_fixedAccumulator + 1e-9 < _fixedDeltaTime) {
        return false;
    }
    if (_fixedStepsThisFrame >= kMaxFixedStepsPerFrame) {
        // Dropping the backlog stops slow steps from piling up more work each frame: 0.1 s at a
        // 0.01 step runs 8 and discards 0.02.
        _fixedAccumulator = 0.0;
        return false;
    }
    _fixedAccumulator -= _fixedDeltaTime;
    ++_fixedStepsThisFrame;
    ++_fixedStepCount;
    _inFixedStep = true;
    _frameDeltaSaved = _deltaTime;
    _deltaTime = _fixedDeltaTime;
    return true;
}

void Time::EndFixedStep() {
    _inFixedStep = false;
    _deltaTime = _frameDeltaSaved;
}

void Time::ResetForTests() {
    _deltaTime = 0.0;
    _unscaledDeltaTime = 0.0;
    _fixedDeltaTime = 0.02;
    _time = 0.0;
    _unscaledTime = 0.0;
    _timeScale = 1.0;
    _fixedAccumulator = 0.0;
    _frameDeltaSaved = 0.0;
    _frameCount = 0;
    _fixedStepCount = 0;
    _fixedStepsThisFrame = 0;
    _targetFrameRate = -1;
    _inFixedStep = false;
    _inFrame = false;
}

} // namespace engine
