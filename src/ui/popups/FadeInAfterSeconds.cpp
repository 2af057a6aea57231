/*
 * Hides a button's image at once, then lets a coroutine bring it back after the wait.
 */
#include "ui/popups/FadeInAfterSeconds.h"

#include "engine/GameObject.h"

namespace beadloom {

void FadeInAfterSeconds::Fade() {
    if (engine::GameObject* image = buttonImage.Get()) {
        image->SetActive(false);
    }
    StartRoutine(ShowLater());
}

engine::Routine FadeInAfterSeconds::ShowLater() {
    co_await engine::Seconds{showAfterSeconds};
    // Looked up again because the object may be gone after the wait.
    if (engine::GameObject* image = buttonImage.Get()) {
        image->SetActive(true);
    }
}

} // namespace beadloom
