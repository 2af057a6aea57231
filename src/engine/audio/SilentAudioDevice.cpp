/*
 * Makes sources that accept each call without effect; pitch, volume and loop are still clamped and
 * stored by the AudioSource base, so reading them back works as with OpenAL.
 */
#include "engine/audio/SilentAudioDevice.h"

namespace engine {
namespace {

class SilentAudioSource final : public AudioSource {
public:
    void Play() override {}
    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) override {
        (void)clip;
        (void)volumeScale;
    }
    void Stop() override {}
    bool IsPlaying() const override { return false; }

protected:
    void ApplySettings() override {}
};

} // namespace

std::unique_ptr<AudioSource> SilentAudioDevice::CreateSource() {
    return std::make_unique<SilentAudioSource>();
}

} // namespace engine
