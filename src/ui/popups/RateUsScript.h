#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "ui/popups/PopupOptions.h"

namespace engine {
class Canvas;
}

namespace beadloom {

class RatePopup;

// Asks the player, once in the game's lifetime, to rate the game. Won levels are counted in the
// preference "CompletedPictures"; at the first level preload at which the count has reached
// `showWindowAfterLevel` it waits until play of that level has started (GameData::gameStarted)
// and shows `popup` on its canvas. Whatever the choice, "RateUs" becomes 1 and it is never offered
// again. When the stored count already exceeds the threshold at launch the component does not
// listen at all in that run, so a popup not shown by then is never offered.
class RateUsScript : public engine::Component {
public:
    static constexpr const char* kCompletedPicturesKey = "CompletedPictures";
    static constexpr const char* kRateUsKey = "RateUs";

    // --- Set with the scene ---
    int showWindowAfterLevel = 5;
    engine::Handle<engine::Canvas> canvasComponent; // its own canvas when not set
    engine::Handle<RatePopup> popup;

    void CountPictures();
    void PopRateUs();
    void PopupClosedMethod(PopupOptions result);

    int PicturesCompleted() const { return _picturesCompleted; }
    bool Listening() const { return _listening; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine WaitForPlay();

    int _picturesCompleted = 0;
    int _isShown = -1;
    bool _listening = false;
    engine::RoutineHandle _waiting;
};

} // namespace beadloom
