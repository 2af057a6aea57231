/*
 * Runs a state machine in which one tween handle belongs to the current state. States, transitions
 * and parameters refer to each other by index into vectors that only grow, so states must be added
 * before the transitions that name them. Enabling, Play and Update all change state through Enter,
 * which swaps the tween. Update tests the transitions against the current state, the parameter
 * values and whether that tween is still alive.
 */
#include "engine/tween/Animator.h"

#include "engine/Debug.h"

namespace engine {

namespace {

const std::string kNoState;

} // namespace

void Animator::AddState(std::string name, StatePlay play) {
    if (FindState(name) >= 0) {
        Debug::LogWarning("Animator on {}: state \"{}\" exists already", gameObject().Name(), name);
        return;
    }
    _states.push_back({std::move(name), std::move(play)});
}

void Animator::AddTransition(std::string from, std::string to, std::string parameter, bool value) {
    const int f = from.empty() ? -1 : FindState(from);
    const int t = FindState(to);
    if ((!from.empty() && f < 0) || t < 0) {
        Debug::LogWarning("Animator on {}: no state \"{}\" for a transition", gameObject().Name(),
                          t < 0 ? to : from);
        return;
    }
    // The parameter is looked up or created only here, after both states are known to exist, so a
    // refused transition leaves no parameter behind.
    _transitions.push_back({f, t, ParameterIndex(std::move(parameter)), value});
}

void Animator::AddTransitionOnEnd(std::string from, std::string to) {
    // An empty name gets no "any state" meaning here, unlike in AddTransition.
    const int f = FindState(from);
    const int t = FindState(to);
    if (f < 0 || t < 0) {
        Debug::LogWarning("Animator on {}: no state \"{}\" for a transition", gameObject().Name(),
                          t < 0 ? to : from);
        return;
    }
    _transitions.push_back({f, t, -1, false});
}

int Animator::ParameterIndex(std::string name) {
    const int found = FindParameter(name);
    if (found >= 0) {
        return found;
    }
    // A new parameter starts false, so a transition waiting for false is due as soon as its source
    // state is current.
    _parameters.push_back({std::move(name), false});
    return static_cast<int>(_parameters.size()) - 1;
}

int Animator::FindState(std::string_view name) const {
    for (size_t i = 0; i < _states.size(); ++i) {
        if (_states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int Animator::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < _parameters.size(); ++i) {
        if (_parameters[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Parameters come into being through AddTransition, so setting one before its first transition is
// added only logs the warning.
void Animator::SetBool(std::string_view parameter, bool value) {
    const int p = FindParameter(parameter);
    if (p < 0) {
        Debug::LogWarning("Animator on {}: no parameter \"{}\"", gameObject().Name(), parameter);
        return;
    }
    _parameters[static_cast<size_t>(p)].value = value;
}

bool Animator::GetBool(std::string_view parameter) const {
    const int p = FindParameter(parameter);
    return p >= 0 && _parameters[static_cast<size_t>(p)].value;
}

void Animator::Play(std::string_view state) {
    const int s = FindState(state);
    if (s < 0) {
        Debug::LogWarning("Animator on {}: no state \"{}\"", gameObject().Name(), state);
        return;
    }
    Enter(s);
}

const std::string& Animator::CurrentState() const {
    return _current >= 0 ? _states[static_cast<size_t>(_current)].name : kNoState;
}

// Expects a valid state index. The old tween is killed first, so that it does not keep running
// beside the new one.
void Animator::Enter(int state) {
    _tween.Kill();
    _current = state;
    const StatePlay& play = _states[static_cast<size_t>(state)].play;
    // Calling an empty std::function would throw, so a state without one gets an empty handle.
    _tween = play ? play() : TweenHandle();
}

void Animator::OnEnable() {
    if (!_states.empty()) {
        Enter(0);
    }
}

// _current is kept, so CurrentState still names the last state until the next enabling enters
// state 0.
void Animator::OnDisable() {
    _tween.Kill();
}

void Animator::Update() {
    if (_current < 0) {
        if (_states.empty()) {
            return;
        }
        Enter(0); // states added after the object was enabled
    }
    for (const Transition& t : _transitions) {
        if (t.from >= 0 && t.from != _current) {
            continue;
        }
        // Without this, an any-state transition whose parameter still holds its value would
        // restart its own target on every Update.
        if (t.from < 0 && t.to == _current) {
            continue;
        }
        // A transition without a parameter always has a definite source, which the checks above
        // matched to the current state, so _tween is that source's tween.
        const bool due = t.parameter < 0 ? !_tween.IsAlive()
                                         : _parameters[static_cast<size_t>(t.parameter)].value == t.value;
        if (due) {
            Enter(t.to);
            // Stops here because _current has changed; going on could chain through several states
            // in one frame.
            return;
        }
    }
}

} // namespace engine
