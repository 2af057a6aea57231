#include "ui/popups/RatePopup.h"

#include "core/RunStats.h"
#include "engine/GameObject.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Image.h"

#include <utility>

namespace beadloom {

void RatePopup::Show(Closed onClosed) {
    _onClosed = std::move(onClosed);
    if (IsShown()) {
        return;
    }
    LightStars(0);
    if (engine::GameObject* c = card.Get()) {
        c->SetActive(true);
    }
    ++RunStats::popupsShown["rate"];
}

bool RatePopup::IsShown() const {
    const engine::GameObject* c = card.Get();
    return c != nullptr && c->ActiveSelf();
}

void RatePopup::ChooseStars(int count) {
    if (!IsShown()) {
        return;
    }
    LightStars(count);
    // A refused or empty URL is a warning from the opener; the choice is made all the same.
    engine::UrlOpener::Open(storeUrl);
    Close(PopupOptions::Rated);
}

void RatePopup::Close(PopupOptions choice) {
    if (!IsShown()) {
        return;
    }
    if (engine::GameObject* c = card.Get()) {
        c->SetActive(false);
    }
    // Taken out first: the callback may show the popup again.
    if (Closed done = std::exchange(_onClosed, {})) {
        done(choice);
    }
}

void RatePopup::LightStars(int count) {
    for (size_t i = 0; i < stars.size(); ++i) {
        if (engine::Image* star = stars[i].Get()) {
            star->color = static_cast<int>(i) < count ? starOn : starOff;
        }
    }
}

} // namespace beadloom
