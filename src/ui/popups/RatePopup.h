#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/tween/TweenHandle.h"
#include "ui/popups/PopupOptions.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
} // namespace engine

namespace beadloom {

// The rate popup: a card with five stars, "Not now" and "Never". Tapping a star fills the stars up
// to it, left to right over starFillSeconds (each one's colour tweens to starOn with a small pop),
// holds them full for starHoldSeconds, then opens `storeUrl` in the system browser and closes the
// card with Rated; taps while the stars fill do nothing. The other two buttons close it at once
// with their own choice. The component sits on the popup's root, which stays active; the card is
// shown and hidden. Counts each showing in RunStats::popupsShown["rate"].
class RatePopup : public engine::Component {
public:
    using Closed = std::function<void(PopupOptions)>;

    // --- Set with the scene ---
    engine::Handle<engine::GameObject> card;
    std::vector<engine::Handle<engine::Image>> stars; // left to right
    engine::Color starOn = engine::Color::White();
    engine::Color starOff = engine::Color::White();
    std::string storeUrl;
    float starFillSeconds = 0.3f; // scaled seconds from the first star's fill to the chosen one's end
    float starHoldSeconds = 0.4f; // scaled seconds the filled stars stay up before the store opens

    // Shows the card; `onClosed` (may be empty) gets the choice once it is made. A second Show
    // while the card is up replaces the callback.
    void Show(Closed onClosed);
    bool IsShown() const;
    // Stars chosen and filling or held: the store opens and the card closes when this ends.
    bool Choosing() const { return _choice.IsAlive(); }

    // The card's buttons.
    void ChooseStars(int stars); // 1..5
    void NotNow();
    void Never();

private:
    void Close(PopupOptions choice);
    void LightStars(int count);
    void FillStars(int count);
    void StopFilling();
    Closed _onClosed;
    std::vector<engine::TweenHandle> _fills;
    engine::TweenHandle _choice; // ends in the store's opening and the close
};

} // namespace beadloom
