/*
 * Clears and counts the hub's handler lists by expanding the event table, so a new table line
 * needs no edit here.
 */
#include "core/EventsManager.h"

namespace beadloom {

void EventsManager::ResetAllForTests() {
#define BEADLOOM_HUB_CLEAR(Name, RaiseName, Params, Args, Before) Name##Event.Clear();
    BEADLOOM_HUB_EVENTS(BEADLOOM_HUB_CLEAR)
#undef BEADLOOM_HUB_CLEAR
    OnChangeBeadMesh.Clear();
}

std::size_t EventsManager::HandlerCount() {
    // OnChangeBeadMesh is outside the table, so it is added separately.
    std::size_t n = OnChangeBeadMesh.Count();
#define BEADLOOM_HUB_COUNT(Name, RaiseName, Params, Args, Before) n += Name##Event.Count();
    BEADLOOM_HUB_EVENTS(BEADLOOM_HUB_COUNT)
#undef BEADLOOM_HUB_COUNT
    return n;
}

} // namespace beadloom
