#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Transform;
}

namespace beadloom {

// Ends a tube pulse: destroys its object once it stands on the last anchor (squared distance
// below 9.99999944e-11) or once its run along the tube is over (the tween has completed or was
// stopped), so a float rounding miss at the end of the run never leaves a pulse alive.
class PipePulseDestroy : public engine::Component {
public:
    void SetLastPosition(engine::Transform& lastPosition);
    void SetRun(engine::TweenHandle run) { _run = run; }

protected:
    void Update() override;

private:
    engine::Handle<engine::GameObject> _lastPosition; // the object of the last anchor
    engine::TweenHandle _run;
};

} // namespace beadloom
