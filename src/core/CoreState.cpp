/*
 * Resets the core statics, mostly through their owners' own reset functions.
 */
#include "core/CoreState.h"

#include "core/AppData.h"
#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/RunStats.h"

namespace beadloom {

void CoreState::Reset() {
    GameData::ResetForTests();
    EventsManager::ResetAllForTests();
    RunStats::Reset();
    // AppData has no reset function, so these values must match AppData.cpp.
    AppData::GDPRAccepted = "gdprAccepted";
    AppData::connectedToInternet = false;
}

} // namespace beadloom
