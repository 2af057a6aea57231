/*
 * Picks an audio device and hands out clips for it. Open tries the speaker, then the loopback
 * mixer, as the options allow, and settles for a silent device if neither opens. LoadClip and
 * CreateClip both pass the clip to the device's Upload before returning it; LoadClip also caches
 * it by name.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"

namespace engine {

const char* AudioDeviceKindName(AudioDeviceKind kind) {
    switch (kind) {
    case AudioDeviceKind::Speaker: return "speaker";
    case AudioDeviceKind::Loopback: return "loopback";
    case AudioDeviceKind::Silent: return "silent";
    }
    return "?";
}

std::unique_ptr<AudioDevice> AudioDevice::Open(const AudioOptions& options) {
    std::string why;
    if (!options.loopbackOnly) {
        if (auto device = OpenAlAudioDevice::OpenSpeaker(options.deviceName, &why)) {
            return device;
        }
    }
    if (options.allowLoopback) {
        if (auto device = OpenAlAudioDevice::OpenLoopback(options.loopbackSampleRate, &why)) {
            // Logged just for the fallback; with loopbackOnly the buffer is what was asked for.
            if (!options.loopbackOnly) {
                Debug::Log("No audio output device ({}): sound is mixed into a buffer and not heard", why);
            }
            return device;
        }
    } else {
        why = "the loopback device is not allowed";
    }
    Debug::Log("No audio device could be opened ({}): the game runs without sound", why);
    return std::make_unique<SilentAudioDevice>();
}

std::shared_ptr<const AudioClip> AudioDevice::LoadClip(std::string_view name) {
    if (const auto it = _clips.find(name); it != _clips.end()) {
        return it->second;
    }
    std::shared_ptr<AudioClip> clip;
    if (auto bytes = Resources::LoadBytes(name, {".wav", ".ogg"})) {
        clip = AudioClip::Decode(std::string(name), *bytes);
    } else {
        // A refused name has been logged (with the name) by Resources.
        if (Resources::IsSafeName(name)) {
            Debug::LogWarning("Audio clip \"{}\" not found (.wav or .ogg) under \"{}\"; it plays as silence",
                              name, Resources::Root().string());
        }
        clip = std::make_shared<AudioClip>(std::string(name), DecodedAudio{});
    }
    Upload(clip);
    // Silent clips are cached too, so a missing file is searched for and warned about once per
    // name.
    _clips.emplace(std::string(name), clip);
    return clip;
}

// The clip does not enter the cache, so each call makes a new one, even for a name already used,
// and LoadClip does not find it.
std::shared_ptr<const AudioClip> AudioDevice::CreateClip(std::string name, DecodedAudio audio) {
    auto clip = std::make_shared<AudioClip>(std::move(name), std::move(audio));
    Upload(clip);
    return clip;
}

} // namespace engine
