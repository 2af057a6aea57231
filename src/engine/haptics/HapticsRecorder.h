#pragma once

#include "engine/haptics/Haptics.h"

#include <vector>

namespace engine {

// Haptics without a device: each pulse is kept in order and logged at debug level.
class HapticsRecorder final : public Haptics {
public:
    void Play(HapticPulse pulse) override;
    bool HasDevice() const override { return false; }

    const std::vector<HapticPulse>& Played() const { return _played; }
    void Clear() { _played.clear(); }

private:
    std::vector<HapticPulse> _played;
};

} // namespace engine
