/*
 * Polls two end conditions each frame and destroys the pulse's object on the first that holds. The
 * anchor is kept as a handle, so if its object is gone only the tween decides.
 */
#include "gameplay/PipePulseDestroy.h"

#include "core/MathHelpers.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace beadloom {

void PipePulseDestroy::SetLastPosition(engine::Transform& lastPosition) {
    _lastPosition = engine::Handle<engine::GameObject>(&lastPosition.gameObject());
}

void PipePulseDestroy::Update() {
    const engine::GameObject* anchor = _lastPosition.Get();
    const bool arrived = anchor != nullptr &&
                         MathHelpers::PositionsEqual(transform().Position(), anchor->transform().Position());
    if (arrived || !_run.IsAlive()) {
        scene().Destroy(gameObject());
    }
}

} // namespace beadloom
