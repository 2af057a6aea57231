#pragma once

namespace beadloom {

// The core library's process-wide state, put back as it is when the program starts: GameData,
// every handler list of the event hub, the run counters and AppData. The player-data singleton is
// a handle that empties itself when its object goes. Tests call it through the game-level
// fixture in tests/support. Main thread only.
class CoreState {
public:
    CoreState() = delete;
    static void Reset();
};

} // namespace beadloom
