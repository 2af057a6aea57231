/*
 * Decides when the rating popup is offered, from a count of won levels kept in the preferences. A
 * win raises the count, and a level preload starts a routine that waits for play and only then
 * tests whether to show the popup. The popup's answer comes back through PopupClosedMethod, which
 * stores that the offer was made. `_isShown` and `_picturesCompleted` are the run's own copies of
 * the stored state.
 */
#include "ui/popups/RateUsScript.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/GameObject.h"
#include "engine/PrefsStore.h"
#include "engine/ui/Canvas.h"
#include "ui/popups/RatePopup.h"

namespace beadloom {

void RateUsScript::Awake() {
    const engine::PrefsStore& prefs = engine::PrefsStore::Main();
    // Below the threshold the field stays 0 until the next win, when CountPictures sets it from
    // the stored count.
    if (prefs.GetInt(kCompletedPicturesKey, 0) >= showWindowAfterLevel) {
        _picturesCompleted = showWindowAfterLevel;
    }
    if (canvasComponent.Get() == nullptr) {
        canvasComponent = gameObject().GetComponent<engine::Canvas>();
    }
    _isShown = prefs.GetInt(kRateUsKey, -1);
}

void RateUsScript::OnEnable() {
    // Strictly greater: with a threshold of 5, a stored 5 still listens and can offer the popup,
    // while 6 does not.
    if (engine::PrefsStore::Main().GetInt(kCompletedPicturesKey, 0) > showWindowAfterLevel) {
        return;
    }
    EventsManager::LevelPreloadEvent.Subscribe(this, &RateUsScript::PopRateUs);
    EventsManager::LevelWonEvent.Subscribe(this, &RateUsScript::CountPictures);
    _listening = true;
}

void RateUsScript::OnDisable() {
    if (_listening) {
        EventsManager::LevelPreloadEvent.Unsubscribe(this, &RateUsScript::PopRateUs);
        EventsManager::LevelWonEvent.Unsubscribe(this, &RateUsScript::CountPictures);
        _listening = false;
    }
}

// Counts from the stored number, not from the field, which may still be 0: a stored 3 becomes 4 in
// both.
void RateUsScript::CountPictures() {
    engine::PrefsStore& prefs = engine::PrefsStore::Main();
    const int n = prefs.GetInt(kCompletedPicturesKey, 0);
    _picturesCompleted = n + 1;
    prefs.SetInt(kCompletedPicturesKey, n + 1);
}

void RateUsScript::PopRateUs() {
    // One wait at a time: preloads that follow each other before play starts would otherwise each
    // show the popup once play does.
    StopRoutine(_waiting);
    _waiting = StartRoutine(WaitForPlay());
}

engine::Routine RateUsScript::WaitForPlay() {
    co_await engine::Until{[] { return GameData::gameStarted; }};
    RatePopup* p = popup.Get();
    // Tested after the wait, so a win or an answer that came in meanwhile is taken into account.
    if (_isShown == 1 || _picturesCompleted < showWindowAfterLevel || p == nullptr || p->IsShown()) {
        co_return;
    }
    if (engine::Canvas* canvas = canvasComponent.Get()) {
        canvas->SetEnabled(true);
    }
    // The popup may outlive this component, so the callback holds a handle and does nothing once
    // the component is gone.
    p->Show([self = engine::Handle<RateUsScript>(this)](PopupOptions result) {
        if (RateUsScript* s = self.Get()) {
            s->PopupClosedMethod(result);
        }
    });
}

void RateUsScript::PopupClosedMethod(PopupOptions /*result*/) {
    if (engine::Canvas* canvas = canvasComponent.Get()) {
        canvas->SetEnabled(false);
    }
    engine::PrefsStore::Main().SetInt(kRateUsKey, 1);
    // Keeps later preloads of this run from offering again, since the preference is read only in
    // Awake.
    _isShown = 1;
}

} // namespace beadloom
