#pragma once

namespace engine {

// The engine's process-wide state, put back as it is when the program starts. Tests call it
// (through the game-level fixture in tests/support) so no test sees what another one left.
//
// Reset covers: the clock, the quit request, input, the screen size, the shared random source,
// the log counters and quiet switch, the resource root, the data-folder override, the main preferences store
// (closed: memory-only and empty), the layer collision matrix, the mesh and texture cache, the
// default font and the running tweens. An engine service that keeps process-wide state adds its reset to
// Reset.
//
// Deliberately left alone: the object registry and the transform version counter (generations and
// versions only ever grow, so a handle or cached version from an earlier test can never match a
// new object), and the pointers that objects register themselves under (main camera, main light,
// scene manager, canvases, renderer lists), which their owners clear on disable. Main thread only;
// no scene may be alive.
class EngineState {
public:
    EngineState() = delete;
    static void Reset();
};

} // namespace engine
