#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace beadloom {

class DailyRewardsScripts;

// On a text: the calendar's progress through its days ("43%"), written at the end of the frame in
// which it starts, becomes active, SetText is called, or a coin fly-up ends (a claim is counted).
// Without a calendar the text keeps what it showed.
class DisplayDailyRewardsPercentage : public engine::Component {
public:
    engine::Handle<DailyRewardsScripts> dailyRewards;

    void SetText();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    engine::Routine Recompute();
};

} // namespace beadloom
