#pragma once

#include "engine/Component.h"
#include "engine/tween/TweenHandle.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A small state machine whose states play tweens. Each state has a name and a function that
// starts the state's tweens and returns their handle (one tween or a sequence; an empty handle
// for a state that only holds still). Transitions go from a state (or from any state, "") to
// another when a bool parameter has a given value, or, without a parameter, when the state's
// tween has finished. Leaving a state kills its tween where it is.
//
//   animator.AddState("Idle", [&] { return Tweens::Scale(t, {1, 1, 1}, 0.2f); });
//   animator.AddState("Pop", [&] { return Tweens::Scale(t, {1.2f, 1.2f, 1}, 0.3f).SetEase(Ease::OutBack); });
//   animator.AddTransition("Idle", "Pop", "selected", true);
//   animator.AddTransition("Pop", "Idle", "selected", false);
//   animator.SetBool("selected", true);  // Pop plays in this frame's Update
//
// Transitions are checked in Update, in the order added; at most one is taken per frame. Each
// time the object is enabled the animator enters its first state (its default); parameters
// keep their values. Unknown state or parameter names log a warning and do nothing.
class Animator : public Component {
public:
    using StatePlay = std::function<TweenHandle()>;

    void AddState(std::string name, StatePlay play);
    // from "" means any state (but a state never transitions to itself that way).
    void AddTransition(std::string from, std::string to, std::string parameter, bool value);
    // Leaves `from` for `to` once from's tween has finished (or at once when it has none).
    void AddTransitionOnEnd(std::string from, std::string to);

    void SetBool(std::string_view parameter, bool value);
    bool GetBool(std::string_view parameter) const;
    // Enters `state` now (replaying it when it is the current one).
    void Play(std::string_view state);

    // The current state's name ("" before the first enabling).
    const std::string& CurrentState() const;
    // The current state's tween (dead once it finished).
    TweenHandle CurrentTween() const { return _tween; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct State {
        std::string name;
        StatePlay play;
    };
    struct Transition {
        int from = -1; // -1: any
        int to = 0;
        int parameter = -1; // -1: on the end of from's tween
        bool value = false;
    };
    struct Parameter {
        std::string name;
        bool value = false;
    };
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    int ParameterIndex(std::string name); // found or added
    void Enter(int state);

    std::vector<State> _states;
    std::vector<Transition> _transitions;
    std::vector<Parameter> _parameters;
    int _current = -1;
    TweenHandle _tween;
};

} // namespace engine
