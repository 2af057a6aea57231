#pragma once

namespace beadloom {

// The level library's process-wide state, put back as it is when the program starts: the XML
// documents and rows the reader holds. Tests call it through the game-level fixture in
// tests/support. Main thread only.
class LevelState {
public:
    LevelState() = delete;
    static void Reset();
};

} // namespace beadloom
