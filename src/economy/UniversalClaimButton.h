#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace beadloom {

// The one-press claim: triggers the click action of the first day button, in the order of the
// container's children, whose background shows the calendar's available-day picture. Nothing
// happens when no day is available.
class UniversalClaimButton : public engine::Component {
public:
    engine::Handle<engine::GameObject> buttonsContainerTransfrom;

    void UniversalClaim();
};

} // namespace beadloom
