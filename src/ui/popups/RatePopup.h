#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "ui/popups/PopupOptions.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
} // namespace engine

namespace beadloom {

// The rate popup: a card with five stars, "Not now" and "Never". Tapping a star lights the stars
// up to it, opens `storeUrl` in the system browser and closes the card with Rated; the other two
// close it with their own choice. The component sits on the popup's root, which stays active; the
// card is shown and hidden. Counts each showing in RunStats::popupsShown["rate"].
class RatePopup : public engine::Component {
public:
    using Closed = std::function<void(PopupOptions)>;

    // --- Set with the scene ---
    engine::Handle<engine::GameObject> card;
    std::vector<engine::Handle<engine::Image>> stars; // left to right
    engine::Color starOn = engine::Color::White();
    engine::Color starOff = engine::Color::White();
    std::string storeUrl;

    // Shows the card; `onClosed` (may be empty) gets the choice once it is made. A second Show
    // while the card is up replaces the callback.
    void Show(Closed onClosed);
    bool IsShown() const;

    // The card's buttons.
    void ChooseStars(int stars); // 1..5
    void NotNow() { Close(PopupOptions::NotNow); }
    void Never() { Close(PopupOptions::Never); }

private:
    void Close(PopupOptions choice);
    void LightStars(int count);
    Closed _onClosed;
};

} // namespace beadloom
