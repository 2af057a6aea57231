#pragma once

#include <memory>

namespace engine {

enum class HapticPulse {
    Light,   // a light impact
    Medium,  // a medium impact
    Warning, // a warning notification
};

const char* HapticPulseName(HapticPulse pulse);

// The haptics service: fires short pulses. Open gives SDL's rumble on the first haptic device
// that supports it, or else a HapticsRecorder. Main thread only.
//
// On Android the pulses map to the platform's vibration effects through the Vibrator service
// (android.os.VibrationEffect; the app declares android.permission.VIBRATE):
//   Light   -> createPredefined(EFFECT_TICK) from API 29; before that createOneShot(15 ms,
//              amplitude 60), or vibrate(15) without amplitude control (API < 26).
//   Medium  -> createPredefined(EFFECT_CLICK) from API 29; before that createOneShot(30 ms,
//              amplitude 150), or vibrate(30).
//   Warning -> createPredefined(EFFECT_DOUBLE_CLICK) from API 29; before that
//              createWaveform({0, 40, 60, 40}, {0, 200, 0, 200}, -1), or vibrate({0, 40, 60, 40}, -1).
// A device without a vibrator (Vibrator.hasVibrator() false) gets the recorder, as the desktop
// does. Each pulse replaces the one before (Vibrator.vibrate cancels a running effect), so pulses
// never queue.
class Haptics {
public:
    virtual ~Haptics() = default;

    // `headless`: never touch the platform, always the recorder.
    static std::unique_ptr<Haptics> Open(bool headless);

    virtual void Play(HapticPulse pulse) = 0;
    // True when pulses reach a real device.
    virtual bool HasDevice() const = 0;
};

} // namespace engine
