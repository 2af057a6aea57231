/*
 * Plays clips through OpenAL Soft on an output device or a loopback device. OpenSpeaker and
 * OpenLoopback make the device and its current context and record them in a State that the device
 * shares with its sources. Upload copies a clip's samples into an OpenAL buffer and gives the clip
 * its id; a source attaches that id to one of its voices when it plays. Sources enter themselves
 * in State, so the destructor can free their voices before the buffers, and they keep State alive
 * for calls made after the device has closed.
 */
#include "engine/audio/OpenAlAudioDevice.h"

#include "engine/Debug.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace engine {

class OpenAlAudioSource;

struct OpenAlAudioDevice::State {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    AudioDeviceKind kind = AudioDeviceKind::Speaker;
    int sampleRate = 0;
    LPALCRENDERSAMPLESSOFT render = nullptr; // loopback only
    // Cleared at the end of the device's destructor; Release reads it so that it makes no OpenAL
    // call without a context.
    bool open = true;
    std::vector<OpenAlAudioSource*> sources; // live sources, released when the device closes
    // The weak pointer lets a clip die before the device. Its buffer id stays here and is deleted
    // when the device closes.
    std::vector<std::pair<std::weak_ptr<AudioClip>, ALuint>> buffers;
    double pendingFrames = 0.0; // Advance's fraction of a frame carried to the next call
    std::vector<int16_t> scratch;
};

namespace {

constexpr int kVoices = 1 + OpenAlAudioDevice::kOneShotVoices;

// Clears OpenAL's error flag and says whether it was set.
bool AlFailed() {
    return alGetError() != AL_NO_ERROR;
}

// A context on an open device, made current; on failure the device is closed and `why` says
// what `deviceWhat` ("the output device", ...) did wrong.
ALCcontext* CurrentContext(ALCdevice* device, const ALCint* attributes, const std::string& deviceWhat,
                           std::string* why) {
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        *why = deviceWhat + " gives no context";
        if (context != nullptr) {
            // The context has to go before the device it belongs to is closed.
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        return nullptr;
    }
    return context;
}

} // namespace

// Voice 0 plays the source's clip; voices 1.. play one-shots, the oldest one being replaced when
// all are busy. `_active` marks the voices started and not yet seen stopped, so an idle source
// answers IsPlaying without asking OpenAL.
class OpenAlAudioSource final : public AudioSource {
public:
    explicit OpenAlAudioSource(std::shared_ptr<OpenAlAudioDevice::State> state) : _state(std::move(state)) {
        alGenSources(kVoices, _voices.data());
        if (AlFailed()) {
            // alGenSources makes all the voices or none. A zero in voice 0 marks a source without
            // voices: the methods that would touch OpenAL test for it, and such a source does not
            // enter State's list.
            _voices.fill(0);
            Debug::LogWarning("Out of audio voices: a new audio source stays silent");
            return;
        }
        // Pitch, gain and looping need no call here, because OpenAL's defaults (1, 1 and off)
        // equal the initial values in AudioSource.
        for (ALuint v : _voices) {
            alSourcei(v, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(v, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSourcef(v, AL_ROLLOFF_FACTOR, 0.0f);
        }
        _state->sources.push_back(this);
    }

    ~OpenAlAudioSource() override { Release(); }

    // Stops and deletes the voices (the device is closing, or the source is going).
    void Release() {
        if (_voices[0] == 0) {
            return;
        }
        if (_state->open) {
            alSourceStopv(kVoices, _voices.data());
            alDeleteSources(kVoices, _voices.data());
        }
        // With the ids at zero a second Release returns at once, so the device can release a
        // source whose destructor runs later.
        _voices.fill(0);
        _active = 0;
        auto& list = _state->sources;
        // The device's destructor loops until this list is empty, so it depends on the source
        // removing itself here.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }

    void Play() override {
        const ALuint voice = _voices[0];
        if (voice == 0) {
            return;
        }
        const ALuint buffer = Clip() ? Clip()->DeviceBuffer() : 0;
        // No clip, or one without a buffer, still replaces the earlier sound: the voice falls
        // silent instead of playing on.
        if (buffer == 0) {
            alSourceStop(voice);
            _active &= ~1u;
            return;
        }
        // OpenAL refuses a new buffer on a playing voice, hence the stop first. Comparing ids is
        // enough to recognise the same clip, since buffers are deleted only when the device closes
        // and an id is not reused before that. With the buffer unchanged, alSourcePlay restarts a
        // playing voice from its beginning.
        if (_attached[0] != buffer) {
            alSourceStop(voice);
            alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
            _attached[0] = buffer;
        }
        alSourcePlay(voice);
        _active |= 1u;
    }

    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) override {
        const ALuint buffer = clip ? clip->DeviceBuffer() : 0;
        if (_voices[0] == 0 || buffer == 0) {
            return;
        }
        // The first idle voice ends the search. If both are busy, the lower start number wins:
        // with voice 1 started as number 5 and voice 2 as number 4, the pick moves to 2 and that
        // sound is cut off.
        int pick = 1;
        for (int i = 1; i < kVoices; ++i) {
            if (!VoicePlaying(i)) {
                pick = i;
                break;
            }
            if (_startOrder[i] < _startOrder[pick]) {
                pick = i;
            }
        }
        const ALuint voice = _voices[pick];
        // VoicePlaying has cleared the bit of an idle pick, so a bit still set here means a busy
        // voice that must stop before it can take another buffer.
        if (_active & (1u << pick)) {
            alSourceStop(voice);
        }
        if (_attached[pick] != buffer) {
            alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
            _attached[pick] = buffer;
        }
        // Kept per voice so that a later SetVolume preserves the ratio: volume 0.5 with scale 0.5
        // gives a gain of 0.25, and raising the volume to 1 gives 0.5. Pitch is not set here
        // because ApplySettings has already written it to each voice.
        _scale[pick] = std::isnan(volumeScale) ? 0.0f : std::clamp(volumeScale, 0.0f, 1.0f);
        alSourcef(voice, AL_GAIN, Volume() * _scale[pick]);
        alSourcePlay(voice);
        _active |= 1u << pick;
        _startOrder[pick] = ++_starts;
    }

    void Stop() override {
        if (_voices[0] != 0 && _active != 0) {
            alSourceStopv(kVoices, _voices.data());
        }
        _active = 0;
    }

    bool IsPlaying() const override {
        for (int i = 0; i < kVoices; ++i) {
            if (VoicePlaying(i)) {
                return true;
            }
        }
        return false;
    }

protected:
    void ApplySettings() override {
        if (_voices[0] == 0) {
            return;
        }
        for (int i = 0; i < kVoices; ++i) {
            alSourcef(_voices[i], AL_PITCH, Pitch());
            alSourcef(_voices[i], AL_GAIN, Volume() * _scale[i]);
        }
        // Looping goes to the clip voice alone; a looping one-shot would hold its voice until Stop
        // or until a newer one replaced it.
        alSourcei(_voices[0], AL_LOOPING, Loop() ? AL_TRUE : AL_FALSE);
    }

private:
    // Asks OpenAL only about voices whose bit is set, and clears the bit once the voice has run
    // out, so later calls skip the query.
    bool VoicePlaying(int i) const {
        if ((_active & (1u << i)) == 0) {
            return false;
        }
        ALint state = AL_STOPPED;
        alGetSourcei(_voices[i], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            _active &= ~(1u << i);
            return false;
        }
        return true;
    }

    std::shared_ptr<OpenAlAudioDevice::State> _state;
    std::array<ALuint, kVoices> _voices{};
    std::array<ALuint, kVoices> _attached{}; // the buffer each voice holds
    // Entry 0 is not changed after this, so the clip plays at the source's plain volume.
    std::array<float, kVoices> _scale{1.0f, 1.0f, 1.0f};
    std::array<uint64_t, kVoices> _startOrder{};
    uint64_t _starts = 0;
    // Bit i belongs to voice i: the value 5 means the clip and the second one-shot voice were
    // started. It is mutable because the const IsPlaying clears bits of finished voices.
    mutable uint32_t _active = 0;
};

static_assert(OpenAlAudioDevice::kOneShotVoices == 2, "the volume scales above list one entry per voice");

OpenAlAudioDevice::OpenAlAudioDevice(std::shared_ptr<State> state) : _state(std::move(state)) {}

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::OpenSpeaker(const std::string& deviceName,
                                                                  std::string* why) {
    // A null name asks OpenAL for the default device.
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (device == nullptr) {
        *why = deviceName.empty() ? "the default output device does not open"
                                  : "the output device \"" + deviceName + "\" does not open";
        return nullptr;
    }
    ALCcontext* context = CurrentContext(device, nullptr, "the output device", why);
    // CurrentContext has already closed the device and filled in `why`.
    if (context == nullptr) {
        return nullptr;
    }
    auto state = std::make_shared<State>();
    state->device = device;
    state->context = context;
    state->kind = AudioDeviceKind::Speaker;
    // No rate was requested, so the one the device settled on is read back once the context
    // exists.
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    state->sampleRate = rate;
    const char* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    Debug::Log("Audio output: \"{}\" at {} Hz", name != nullptr ? name : "?", rate);
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(std::move(state)));
}

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::OpenLoopback(int sampleRate, std::string* why) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        *why = "OpenAL has no loopback device";
        return nullptr;
    }
    // These functions belong to an extension, so they are looked up by name at run time and each
    // may be missing.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (open == nullptr || supported == nullptr || render == nullptr) {
        *why = "OpenAL's loopback functions are missing";
        return nullptr;
    }
    ALCdevice* device = open(nullptr);
    if (device == nullptr) {
        *why = "the loopback device does not open";
        return nullptr;
    }
    if (supported(device, sampleRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT) != ALC_TRUE) {
        *why = "the loopback device cannot mix 16-bit stereo at " + std::to_string(sampleRate) + " Hz";
        alcCloseDevice(device);
        return nullptr;
    }
    // Pairs of key and value, ended by a 0. They fix the format that Advance and Render size their
    // buffers for: two 16-bit values per frame.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 0};
    ALCcontext* context = CurrentContext(device, attributes, "the loopback device", why);
    if (context == nullptr) {
        return nullptr;
    }
    auto state = std::make_shared<State>();
    state->device = device;
    state->context = context;
    state->kind = AudioDeviceKind::Loopback;
    state->sampleRate = sampleRate;
    // A non-null `render` is also what Advance and Render test to recognise the loopback device.
    state->render = render;
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(std::move(state)));
}

OpenAlAudioDevice::~OpenAlAudioDevice() {
    // Sources first (a buffer cannot be deleted while a source holds it), then buffers, then the
    // context and the device.
    while (!_state->sources.empty()) {
        // Release takes the source off the list, which is why this loop ends. The object itself
        // still belongs to whoever created it.
        _state->sources.back()->Release();
    }
    for (auto& [clip, buffer] : _state->buffers) {
        alDeleteBuffers(1, &buffer);
        // A clip still in use goes back to id 0, which sources treat as nothing to play, so it
        // does not carry a deleted id.
        if (auto live = clip.lock()) {
            live->SetDeviceBuffer(0);
        }
    }
    _state->buffers.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_state->context);
    alcCloseDevice(_state->device);
    _state->open = false;
}

AudioDeviceKind OpenAlAudioDevice::Kind() const {
    return _state->kind;
}

int OpenAlAudioDevice::SampleRate() const {
    return _state->sampleRate;
}

std::unique_ptr<AudioSource> OpenAlAudioDevice::CreateSource() {
    return std::make_unique<OpenAlAudioSource>(_state);
}

void OpenAlAudioDevice::SetMasterVolume(float volume) {
    // std::clamp would let a NaN through, so it becomes silence first. The listener's gain
    // multiplies that of each source.
    alListenerf(AL_GAIN, std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f));
}

void OpenAlAudioDevice::Upload(const std::shared_ptr<AudioClip>& clip) {
    if (clip->IsSilent()) {
        return;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (AlFailed()) {
        Debug::LogWarning("Audio clip \"{}\": no audio buffer left; it plays as silence", clip->Name());
        return;
    }
    const DecodedAudio& audio = clip->Audio();
    // OpenAL copies the samples during this call. The size is in bytes and covers all channels.
    alBufferData(buffer, audio.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, audio.samples.data(),
                 static_cast<ALsizei>(audio.samples.size() * sizeof(int16_t)), audio.sampleRate);
    if (AlFailed()) {
        Debug::LogWarning("Audio clip \"{}\": OpenAL refused its samples; it plays as silence", clip->Name());
        alDeleteBuffers(1, &buffer);
        return;
    }
    // Reached only after both checks, so the clip's id and the entry the destructor deletes are
    // set together; a failed upload leaves neither.
    clip->SetDeviceBuffer(buffer);
    _state->buffers.emplace_back(clip, buffer);
}

void OpenAlAudioDevice::Advance(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (_state->render == nullptr || !(seconds > 0.0)) {
        return;
    }
    // Nothing sounding: skip the mix (its fixed cost is most of a headless frame's audio time).
    const auto& sources = _state->sources;
    if (std::none_of(sources.begin(), sources.end(),
                     [](const OpenAlAudioSource* s) { return s->IsPlaying(); })) {
        // The leftover fraction belongs to time in which nothing sounded, so it is not added to
        // the next sound.
        _state->pendingFrames = 0.0;
        return;
    }
    // At most one second per call: a long stall does not turn into a long mix.
    _state->pendingFrames = std::min(_state->pendingFrames + seconds * _state->sampleRate,
                                     static_cast<double>(_state->sampleRate));
    auto frames = static_cast<int>(_state->pendingFrames);
    _state->pendingFrames -= frames;
    constexpr int kChunk = 1024;
    _state->scratch.resize(2 * kChunk);
    // Each pass overwrites the same scratch buffer, as the output is thrown away. A full second at
    // 44100 Hz takes 44 passes, the last with 68 frames.
    while (frames > 0) {
        const int n = std::min(frames, kChunk);
        _state->render(_state->device, _state->scratch.data(), n);
        frames -= n;
    }
}

std::vector<int16_t> OpenAlAudioDevice::Render(int frames) {
    std::vector<int16_t> out;
    if (_state->render == nullptr || frames <= 0) {
        return out;
    }
    out.resize(2 * static_cast<size_t>(frames));
    // Unlike Advance this mixes even when nothing plays, so the caller gets 2 * frames values,
    // zeros for silence. The mix also moves playing sources forward and leaves Advance's carried
    // fraction alone.
    _state->render(_state->device, out.data(), frames);
    return out;
}

} // namespace engine
