#pragma once

#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenTrack.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Object;

// Owns every tween and advances the running ones once per frame (Scene::RunFrame calls Update
// after LateUpdate, so tweens see the frame's game logic and the frame renders their values).
// Tweens live in slots with generations: a TweenHandle to a finished tween is simply dead. A
// finished, killed or orphaned tween (its target destroyed) is freed in the Update that sees it.
// Callbacks may start, kill or complete tweens; tweens started during an Update first advance
// in the next one. Main thread only; process-wide state (ResetForTests clears it).
class TweenManager {
public:
    // A new running tween of one pass of `seconds`; `target` (may be null) is the object whose
    // destruction stops it.
    static TweenHandle Create(std::unique_ptr<TweenTrack> track, float seconds, const Object* target);
    // A new, empty sequence (see TweenHandle::Append).
    static TweenHandle CreateSequence();

    // Advances every running tween by the scaled or the unscaled frame time, as each asks.
    static void Update(float deltaTime, float unscaledDeltaTime);

    // Tweens that run on their own (not counting those inside sequences).
    static size_t RunningCount() { return _running.size(); }
    // Kills every tween whose target is `target`. Returns how many.
    static int KillTweensOf(const Object& target);
    static void KillAll();
    // Drops every tween (no callbacks) and invalidates every handle.
    static void ResetForTests();

private:
    friend class TweenHandle;
    static Tween* Get(uint32_t slot, uint32_t generation);
    static TweenHandle Allocate();
    static void Free(uint32_t slot);
    // A sequence takes `child` over: it no longer runs on its own.
    static void Adopt(Tween& child);

    static inline std::vector<std::unique_ptr<Tween>> _slots;
    static inline std::vector<uint32_t> _generations;
    static inline std::vector<uint32_t> _free;
    static inline std::vector<uint32_t> _running;
    static inline uint32_t _nextGeneration = 1;
};

} // namespace engine
