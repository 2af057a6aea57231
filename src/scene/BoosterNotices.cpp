/*
 * Passes booster events on to the mouth, the win screen and the claims. Subscriptions follow the
 * component's enabled state, so a booster that changes while it is disabled is not passed on
 * later.
 */
#include "scene/BoosterNotices.h"

#include "economy/BoosterManager.h"
#include "gameplay/Selector.h"
#include "ui/UIFunctionality.h"
#include "ui/UIUpdates.h"

namespace beadloom {

void BoosterNotices::OnEnable() {
    BoosterManager::OnBoosterActivate.Subscribe(this, &BoosterNotices::Activated);
    BoosterManager::OnBoosterDeactivate.Subscribe(this, &BoosterNotices::Deactivated);
}

// Has to mirror OnEnable exactly: a subscription left behind would still call this object after it
// is disabled.
void BoosterNotices::OnDisable() {
    BoosterManager::OnBoosterActivate.Unsubscribe(this, &BoosterNotices::Activated);
    BoosterManager::OnBoosterDeactivate.Unsubscribe(this, &BoosterNotices::Deactivated);
}

// Each receiver is tested by itself, so one that is gone doesn't keep the notice from the others.
void BoosterNotices::Activated(BoosterType type) {
    if (Selector* s = mouth.Get()) {
        s->BoosterActivated(static_cast<int>(type));
    }
    if (UIUpdates* u = updates.Get()) {
        u->EnableIncomeBoost(type);
    }
    if (UIFunctionality* f = functionality.Get()) {
        f->EnableIncomeBoost(type);
    }
}

void BoosterNotices::Deactivated(BoosterType type) {
    if (Selector* s = mouth.Get()) {
        s->BoosterDeactivated(static_cast<int>(type));
    }
    if (UIUpdates* u = updates.Get()) {
        u->DisableIncomeBoost(type);
    }
    if (UIFunctionality* f = functionality.Get()) {
        f->DisableIncomeBoost(type);
    }
}

} // namespace beadloom
