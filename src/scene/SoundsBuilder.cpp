/*
 * Creates one object, adds the sound manager and the haptics manager to it, and fills both from
 * the settings and the run's services. The clips and volume need an audio device; the timing
 * values and the haptics are set either way. The returned pointers refer to components owned by
 * the scene's object.
 */
#include "scene/SoundsBuilder.h"

#include "engine/Scene.h"
#include "engine/audio/AudioDevice.h"
#include "gameplay/HapticsManager.h"
#include "gameplay/SoundsManager.h"

namespace beadloom {

SoundsParts BuildSounds(const SceneContext& ctx) {
    const auto& s = ctx.settings.sounds;
    engine::AudioDevice* device = ctx.services.audio;
    engine::GameObject& object = ctx.scene.CreateGameObject("SoundsAndHaptics");
    SoundsParts parts;
    parts.sounds = &object.AddComponent<SoundsManager>();
    SoundsManager& sounds = *parts.sounds;
    sounds.maxPitch = s.maxPitch;
    sounds.delayTimer = s.delayTimer;
    sounds.pitchTimer = s.pitchTimer;
    sounds.audioDevice = device;
    sounds.audioSourceCount = s.sources;
    // Without a device the clip list stays empty and the single clips keep their defaults, while
    // the manager itself still exists for its callers.
    if (device != nullptr) {
        device->SetMasterVolume(s.volume);
        for (const std::string& name : s.suckClips) {
            sounds.clips.push_back(device->LoadClip(name));
        }
        sounds.colorCompleted = device->LoadClip(s.colorCompleted);
        sounds.colorSelected = device->LoadClip(s.colorSelected);
        sounds.spawnCoins = device->LoadClip(s.spawnCoins);
        sounds.coinsCollected = device->LoadClip(s.coinsCollected);
        sounds.confettiClip = device->LoadClip(s.confetti);
        sounds.win = device->LoadClip(s.win);
        sounds.lose = device->LoadClip(s.lose);
    }
    parts.haptics = &object.AddComponent<HapticsManager>();
    parts.haptics->hapticsDelay = ctx.settings.haptics.hapticsDelay;
    parts.haptics->haptics = ctx.services.haptics;
    return parts;
}

} // namespace beadloom
