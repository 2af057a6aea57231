/*
 * Connects a component to its object and scene: enabling goes through GameObject::SyncComponent,
 * and routines run in the scene's scheduler. The component keeps handles of the routines it
 * started so that it can stop them together, and the delayed calls are routines as well.
 */
#include "engine/Component.h"

#include "engine/Scene.h"

#include <algorithm>

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return _gameObject->transform();
}

Scene& Component::scene() const {
    return _gameObject->scene();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    // During construction only the flag changes, with no sync from here.
    if (!_gameObject->scene().IsConstructing()) {
        _gameObject->SyncComponent(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!_gameObject->ActiveInHierarchy()) {
        // Like a routine on an inactive object: it would be stopped at once.
        return {};
    }
    RoutineScheduler& s = scene().Routines();
    // Forget handles of routines that have ended so the list stays short.
    if (_routines.size() >= 8) {
        std::erase_if(_routines, [&](const RoutineHandle& h) { return !s.IsRunning(h); });
    }
    const RoutineHandle h = s.Start(std::move(routine), this);
    // A routine can finish inside Start, and then there is nothing to keep track of.
    if (s.IsRunning(h)) {
        _routines.push_back(h);
    }
    return h;
}

void Component::StopRoutine(RoutineHandle handle) {
    scene().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (_routines.empty()) {
        return;
    }
    std::vector<RoutineHandle> handles;
    // Emptying the member first keeps this loop valid if stopping a routine leads back to code
    // that changes _routines.
    handles.swap(_routines);
    RoutineScheduler& s = scene().Routines();
    for (const RoutineHandle& h : handles) {
        s.Stop(h);
    }
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
    return scene().Routines().IsRunning(handle);
}

// Asks the scheduler about each handle, because ended ones can stay in the list until StartRoutine
// prunes it.
size_t Component::RunningRoutineCount() const {
    const RoutineScheduler& s = _gameObject->scene().Routines();
    return static_cast<size_t>(std::count_if(_routines.begin(), _routines.end(),
                                             [&](const RoutineHandle& h) { return s.IsRunning(h); }));
}

RoutineHandle Component::Invoke(std::function<void()> fn, double delaySeconds) {
    return StartRoutine(RoutineScheduler::DelayedCall(std::move(fn), delaySeconds, -1.0));
}

RoutineHandle Component::InvokeRepeating(std::function<void()> fn, double delaySeconds,
                                         double intervalSeconds) {
    // Invoke passes -1 as the interval of its single call, so a negative interval is raised to 0
    // to stay distinct from it.
    return StartRoutine(
        RoutineScheduler::DelayedCall(std::move(fn), delaySeconds, std::max(intervalSeconds, 0.0)));
}

} // namespace engine
