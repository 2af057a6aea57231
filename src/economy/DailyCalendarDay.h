#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace beadloom {

class DailyCalendar;

// One day button of the calendar's window, on an object with an engine::Button: its number, its
// background (whose picture the calendar sets to show the day's state) and its click action,
// which claims the day.
class DailyCalendarDay : public engine::Component {
public:
    int dayNumber = 1;
    engine::Handle<DailyCalendar> calendar;
    engine::Handle<engine::Image> background;
    engine::Handle<engine::GameObject> claimedMark; // shown once the day is claimed

    // The click action: asks the calendar to claim this day.
    void Click();
    // Whether the background currently shows the calendar's available-day picture.
    bool ShowsAvailable() const;

protected:
    void Awake() override;
};

} // namespace beadloom
