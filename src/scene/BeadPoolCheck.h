#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace beadloom {

class LevelLoader;
class LevelsSO;

// Checks once, on its first frame (after the level flow has read the level table), that the bead
// pool holds a bead for every paintable cell of the largest level: a smaller pool makes that level
// unwinnable. Otherwise it logs an error naming the setting and the level and ends the run
// (exit code 3).
class BeadPoolCheck : public engine::Component {
public:
    engine::Handle<LevelLoader> loader;
    int poolSize = 0;

    struct Largest {
        int level = 0; // 0 when the table is empty
        int cells = 0;
    };
    // The level with the most paintable cells (column 0 excluded; the first of equals).
    static Largest LargestLevel(const LevelsSO& table);
    // True when `poolSize` is enough for the table; otherwise logs the error and asks to quit.
    static bool Check(const LevelsSO& table, int poolSize);

protected:
    void Update() override;
};

} // namespace beadloom
