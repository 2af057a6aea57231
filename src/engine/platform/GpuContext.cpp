/*
 * Numbers GL contexts from a counter that only rises, so a resource can compare its stored number
 * with the current one.
 */
#include "engine/platform/GpuContext.h"

namespace engine {

namespace {
uint64_t gCurrent = 0;
uint64_t gLast = 0;
} // namespace

uint64_t GpuContext::Current() {
    return gCurrent;
}

uint64_t GpuContext::OnCreated() {
    gCurrent = ++gLast;
    return gCurrent;
}

void GpuContext::OnDestroyed(uint64_t generation) {
    // Destroying an older context leaves a newer current one in place.
    if (gCurrent == generation) {
        gCurrent = 0;
    }
}

} // namespace engine
