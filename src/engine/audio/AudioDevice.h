#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AudioDeviceKind {
    Speaker,  // the platform's output device; OpenAL mixes on its own thread
    Loopback, // OpenAL mixes into a buffer when Render or Advance asks (tests, headless runs)
    Silent,   // no OpenAL at all: sources accept every call and play nothing
};

const char* AudioDeviceKindName(AudioDeviceKind kind);

struct AudioOptions {
    // Skip the output device and mix into a buffer (headless runs and tests).
    bool loopbackOnly = false;
    // The output device to open; empty for the platform's default.
    std::string deviceName;
    // False only to test the last fallback: no loopback device either, so silence.
    bool allowLoopback = true;
    // Mixing rate of the loopback device, in frames per second.
    int loopbackSampleRate = 44100;
};

// The audio service: makes sources and clips and, for the loopback device, drives the mixer.
// Open never fails: a missing output device gives the loopback device, and a missing loopback
// device gives the silent one; each fallback is one info line in the log. One device is open at
// a time (OpenAL's current context is process-wide). Main thread only.
//
// Clips and sources made by a device are usable until it is destroyed; after that a source does
// nothing and a clip has no device buffer.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    static std::unique_ptr<AudioDevice> Open(const AudioOptions& options);

    virtual AudioDeviceKind Kind() const = 0;

    virtual std::unique_ptr<AudioSource> CreateSource() = 0;

    // The clip resource `name` ("Sounds/suck"; ".wav" then ".ogg"), read once and cached. A name
    // refused by Resources, a missing file or bytes that do not decode give a warning naming the
    // clip and a silent clip (cached too, so the warning comes once).
    std::shared_ptr<const AudioClip> LoadClip(std::string_view name);
    // A clip from decoded PCM (generated sounds, tests). Not cached; its device buffer is kept
    // until the device closes.
    std::shared_ptr<const AudioClip> CreateClip(std::string name, DecodedAudio audio);

    // Gain applied to everything the device plays, in [0, 1].
    virtual void SetMasterVolume(float volume) = 0;

    // Loopback device: mixes `seconds` of output and drops it, so that playing sources advance
    // and finish with the game's clock (the runner calls it once per frame). Others: nothing.
    virtual void Advance(double seconds) { (void)seconds; }
    // Loopback device: mixes and returns `frames` frames of 16-bit stereo (left, right). Others:
    // nothing.
    virtual std::vector<int16_t> Render(int frames) {
        (void)frames;
        return {};
    }
    // Frames per second of the mix (0 for the silent device).
    virtual int SampleRate() const = 0;

protected:
    // Hands a new clip to the platform (uploads its samples).
    virtual void Upload(const std::shared_ptr<AudioClip>& clip) = 0;

private:
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> _clips;
};

} // namespace engine
