/*
 * Puts the kit back to its starting state by calling each part's own reset in a fixed order.
 */
#include "kit/KitState.h"

#include "kit/AdStats.h"
#include "kit/AdsManager.h"
#include "kit/EventTracker.h"
#include "kit/KitServices.h"
#include "kit/MainThreadDispatcher.h"
#include "kit/Privacy.h"
#include "kit/Review.h"
#include "kit/Tidewell.h"
#include "kit/TidewellSettings.h"

namespace Quillon {

void KitState::Reset() {
    Review::ResetForTests();
    AdsManager::ResetForTests();
    Tidewell::ResetForTests();
    EventTracker::ResetForTests();
    Privacy::ResetForTests();
    KitServices::Reset(); // joins the stand-ins' workers
    // Follows the services, so that actions their workers queued before being joined are thrown
    // away too.
    MainThreadDispatcher::ResetForTests();
    TidewellSettings::ResetForTests();
    AdStats::Reset();
}

} // namespace Quillon
