#pragma once

#include <cstdint>

namespace engine {

// Tracks which GL context is current, so that GPU copies of meshes and textures know whether the
// GL names they hold are still valid. Each new context gets a new generation number; a resource
// uploaded under another generation uploads again, and a resource whose context has gone frees
// nothing (its GL names died with the context). Main thread only, like all GL work.
class GpuContext {
public:
    // The generation of the current context, 0 when there is none.
    static uint64_t Current();

    // Called by the platform when it made a new context current / is about to destroy it.
    static uint64_t OnCreated();
    static void OnDestroyed(uint64_t generation);
};

} // namespace engine
