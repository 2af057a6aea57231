/*
 * Switches the panel only when the store's failing flag changes: both callbacks go through one
 * function that compares the flag with the last state applied.
 */
#include "scene/SaveNotice.h"

#include "engine/PrefsStore.h"

namespace beadloom {

void SaveNotice::Start() {
    _shown = !engine::PrefsStore::Main().WritesFailing(); // forces the first Show to apply
    Show(!_shown);
}

void SaveNotice::Update() {
    Show(engine::PrefsStore::Main().WritesFailing());
}

void SaveNotice::Show(bool failing) {
    if (failing == _shown) {
        return;
    }
    _shown = failing;
    if (engine::GameObject* p = panel.Get()) {
        p->SetActive(failing);
    }
}

} // namespace beadloom
