#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
}

namespace beadloom {

// Makes a button's image appear only after a delay. Fade hides `buttonImage` now and shows it
// `showAfterSeconds` (scaled time) later; a second call while a wait runs starts a second wait,
// and the image shows when the first one ends.
class FadeInAfterSeconds : public engine::Component {
public:
    // --- Set with the scene ---
    float showAfterSeconds = 1.0f;
    engine::Handle<engine::GameObject> buttonImage;

    void Fade();
    // Waits still running.
    bool Waiting() const { return RunningRoutineCount() > 0; }

private:
    engine::Routine ShowLater();
};

} // namespace beadloom
