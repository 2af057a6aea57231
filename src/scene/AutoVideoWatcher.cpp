/*
 * Answers each showing video with at most one key press or tap, and rearms once no video shows.
 */
#include "scene/AutoVideoWatcher.h"

#include "engine/input/ScriptedInputSource.h"
#include "kit/local/RewardedVideoOverlay.h"

namespace beadloom {

bool AutoVideoWatcher::VideoShowing() const {
    return overlay != nullptr && overlay->IsShowing();
}

void AutoVideoWatcher::Update() {
    if (!VideoShowing() || input == nullptr) {
        _tapped = false; // ready for the next video
        return;
    }
    if (_tapped) {
        return;
    }
    // This branch ignores the close button even when it is visible: with the default of 1.0,
    // nothing happens at 0.9 seconds.
    if (earlyClose) {
        if (overlay->Elapsed() >= earlyCloseAfter) {
            input->KeyPress(engine::KeyCode::Escape);
            _tapped = true;
        }
        return;
    }
    if (overlay->CloseButtonVisible()) {
        input->Tap(overlay->CloseButtonScreenPoint(), false);
        _tapped = true;
    }
}

} // namespace beadloom
