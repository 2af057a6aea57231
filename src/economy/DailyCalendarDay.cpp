#include "economy/DailyCalendarDay.h"

#include "economy/DailyCalendar.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace beadloom {

void DailyCalendarDay::Awake() {
    if (auto* button = gameObject().GetComponent<engine::Button>()) {
        button->onClick.AddListener([h = engine::Handle<DailyCalendarDay>(this)] {
            if (DailyCalendarDay* day = h.Get()) {
                day->Click();
            }
        });
    }
}

void DailyCalendarDay::Click() {
    if (DailyCalendar* c = calendar.Get()) {
        c->ClaimDay(dayNumber);
    }
}

bool DailyCalendarDay::ShowsAvailable() const {
    const DailyCalendar* c = calendar.Get();
    const engine::Image* b = background.Get();
    // The picture and its colour together: a picture that failed to load must not make every day
    // look available.
    return c != nullptr && b != nullptr && b->sprite.texture == c->availableDaySprite.texture &&
           b->color == c->availableDayColor;
}

} // namespace beadloom
