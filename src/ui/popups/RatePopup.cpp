/*
 * Carries one showing of the card from Show to a single call of the callback. The star path waits
 * on the `_choice` tween and the two buttons act at once, but both end in Close. No separate flags
 * are kept: the card's active state says whether the popup is up, and a live `_choice` says that
 * stars have been chosen. StopFilling is the common reset, run before a showing, before a filling
 * and on closing.
 */
#include "ui/popups/RatePopup.h"

#include "core/RunStats.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/platform/UrlOpener.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <utility>

namespace beadloom {

namespace {
constexpr float kStarPop = 1.18f; // a filling star's largest scale
} // namespace

void RatePopup::Show(Closed onClosed) {
    _onClosed = std::move(onClosed);
    if (IsShown()) {
        return;
    }
    // Before LightStars, so that no colour tween left running can paint over starOff.
    StopFilling();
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
    if (!IsShown() || Choosing()) {
        return;
    }
    // Must come before `_choice` is set: FillStars runs StopFilling, which kills `_choice`.
    FillStars(count);
    // With the defaults 0.3 + 0.4 = 0.7 seconds; a negative setting counts as 0.
    const float wait = std::max(starFillSeconds, 0.0f) + std::max(starHoldSeconds, 0.0f);
    _choice = engine::Tweens::Delay(wait, this).OnComplete([this] {
        _choice = {}; // over: Close must not kill the tween that is calling it
        // A refused or empty URL is a warning from the opener; the choice is made all the same.
        engine::UrlOpener::Open(storeUrl);
        Close(PopupOptions::Rated);
    });
}

void RatePopup::NotNow() {
    if (!Choosing()) {
        Close(PopupOptions::NotNow);
    }
}

void RatePopup::Never() {
    if (!Choosing()) {
        Close(PopupOptions::Never);
    }
}

void RatePopup::FillStars(int count) {
    StopFilling();
    const int n = std::clamp(count, 0, static_cast<int>(stars.size()));
    // Three stars in 0.3 seconds get 0.1 each and start at 0, 0.1 and 0.2. The test of n keeps a
    // count of 0 from dividing by zero.
    const float each = n > 0 ? std::max(starFillSeconds, 0.0f) / static_cast<float>(n) : 0.0f;
    for (int i = 0; i < n; ++i) {
        engine::Image* star = stars[static_cast<size_t>(i)].Get();
        if (star == nullptr) {
            // A missing star still uses up its share of the time, so the later ones start when
            // they would have anyway.
            continue;
        }
        const float at = each * static_cast<float>(i);
        _fills.push_back(engine::Tweens::ColorTo(*star, starOn, each).SetDelay(at));
        // A pop out and back while it fills.
        _fills.push_back(engine::Tweens::Scale(star->transform(), glm::vec3(kStarPop), each * 0.5f)
                             .SetDelay(at)
                             .SetEase(engine::Ease::OutQuad)
                             .SetLoops(2, engine::LoopMode::Yoyo));
    }
}

// Kills the pending choice along with the fills. Scales go back to 1 because a pop killed midway
// would leave its star enlarged; colours are left for LightStars.
void RatePopup::StopFilling() {
    for (engine::TweenHandle& fill : _fills) {
        fill.Kill();
    }
    _fills.clear();
    _choice.Kill();
    for (const auto& h : stars) {
        if (engine::Image* star = h.Get()) {
            star->transform().SetLocalScale(glm::vec3(1.0f));
        }
    }
}

void RatePopup::Close(PopupOptions choice) {
    // A card that is already hidden makes no second report.
    if (!IsShown()) {
        return;
    }
    StopFilling();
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
