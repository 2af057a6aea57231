/*
 * Shows or hides a header's background through its image's alpha as the menu's target page
 * changes. The listener lives from Awake to OnDestroy, so disabling the component does not stop
 * it.
 */
#include "collection/HeaderBackground.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/SwipeMenu.h"

namespace beadloom {

void HeaderBackground::Awake() {
    engine::SwipeMenu* menu = menuScript.Get();
    if (menu == nullptr) {
        return;
    }
    // Page events report changes only, so the starting page is checked here.
    if (menu->CurrentPage() != headerIndex + 1) {
        SetAlpha(0.0f);
    }
    _listener = menu->onPageStartedChanging.AddListener(
        [this](int n) { SetAlpha(n == headerIndex + 1 ? 1.0f : 0.0f); });
}

void HeaderBackground::OnDestroy() {
    if (engine::SwipeMenu* menu = menuScript.Get(); menu != nullptr && _listener != 0) {
        menu->onPageStartedChanging.RemoveListener(_listener);
    }
}

void HeaderBackground::SetAlpha(float alpha) {
    if (auto* image = gameObject().GetComponent<engine::Image>()) {
        image->color.a = alpha;
    }
}

} // namespace beadloom
