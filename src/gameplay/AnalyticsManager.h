#pragma once

#include "engine/Component.h"

namespace beadloom {

// Counts won levels across sessions (the preference "CompletedLevels") and reports each win to
// the kit's event tracker as a cleared stage, so the 10th, 20th and 30th win reach attribution.
// Every win counts, endless or collection. Subscribed to LevelWon while enabled.
class AnalyticsManager : public engine::Component {
public:
    static constexpr const char* kCompletedLevelsKey = "CompletedLevels";

    int completedLevels = 0; // the in-memory copy of the persisted counter

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void LevelWon();
};

} // namespace beadloom
