/*
 * Turns an accepted request into a pulse object that a path tween carries along the spline.
 * SpawnPulse does the work on request, while Update only runs down the timer that gates it.
 */
#include "gameplay/PipePulse.h"

#include "core/GameData.h"
#include "engine/Debug.h"
#include "engine/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "gameplay/PipePulseDestroy.h"

namespace beadloom {

void PipePulse::Start() {
    _currentTimer = spawnDelay;
}

void PipePulse::Update() {
    _currentTimer -= engine::Time::DeltaTime();
}

void PipePulse::SpawnPulse() {
    // A request that comes too early is dropped, not queued: with a 0.5 s delay, one made 0.3 s
    // after the last pulse does nothing.
    if (_currentTimer > 0.0 || !pipePulseTemplate || !IsActiveAndEnabled()) {
        return;
    }
    engine::GameObject& pulse = scene().Instantiate(pipePulseTemplate, &transform());
    pulse.transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    for (engine::MeshRenderer* r : pulse.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        r->SetColor("_Color", GameData::currentColorSelected);
    }
    auto* end = pulse.GetComponent<PipePulseDestroy>();
    // The template may already carry the component, so one is added only when it is missing.
    if (end == nullptr) {
        end = &pulse.AddComponent<PipePulseDestroy>();
    }
    if (lastSplineAnchor != nullptr) {
        end->SetLastPosition(*lastSplineAnchor);
    }
    engine::Tweens::PathOptions options;
    options.space = &transform();
    options.orientToPath = true;
    end->SetRun(engine::Tweens::MovePath(pulse.transform(), spline, pulseMoveDelay, options)
                    .SetEase(engine::Ease::Linear));
    ++_spawned;
    _currentTimer = spawnDelay;
}

} // namespace beadloom
