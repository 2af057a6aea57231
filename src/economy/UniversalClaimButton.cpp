/*
 * Walks the container's direct children and passes the press on to a day button, skipping children
 * that have none.
 */
#include "economy/UniversalClaimButton.h"

#include "economy/DailyCalendarDay.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace beadloom {

void UniversalClaimButton::UniversalClaim() {
    engine::GameObject* container = buttonsContainerTransfrom.Get();
    if (container == nullptr) {
        return;
    }
    for (engine::Transform* child : container->transform().Children()) {
        DailyCalendarDay* day = child->gameObject().GetComponent<DailyCalendarDay>();
        if (day != nullptr && day->ShowsAvailable()) {
            day->Click();
            // Stopping here limits one press to one day.
            return;
        }
    }
}

} // namespace beadloom
