/*
 * Plays the game's sounds by name through a pool of audio sources. Event handlers lead to
 * PlayClip, which either plays the suction sound at a rising pitch or looks up a fixed clip.
 * MatchSounds builds a table from the level's colours to suction clips, and ColorSelected picks
 * from it, so the table must be built before a selection can change the clip. Update runs two
 * countdowns: one spaces out suction sounds, the other drops the pitch back after a pause.
 */
#include "gameplay/SoundsManager.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/PlayerDataManager.h"
#include "core/RunStats.h"
#include "engine/Debug.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSourcePool.h"

#include <algorithm>

namespace beadloom {

namespace {

// A clip can be absent or hold only silence; both count as nothing to play.
bool Audible(const SoundsManager::Clip& clip) {
    return clip != nullptr && !clip->IsSilent();
}

bool SavedOptionOn(PlayerData::PLAYERDATA item) {
    const PlayerDataManager* data = PlayerDataManager::Singleton();
    // Without a data manager the item's default decides; only the value 1 means on.
    return (data != nullptr ? data->ReturnInt(item) : PlayerData::DefaultInt(item)) == 1;
}

} // namespace

// Defined here, where AudioSourcePool is a complete type, as destroying a unique_ptr to it
// requires.
SoundsManager::SoundsManager() = default;
SoundsManager::~SoundsManager() = default;

void SoundsManager::Awake() {
    _currentPitchTimer = pitchTimer;
    _currentDelayTimer = delayTimer;
    playSound = SavedOptionOn(PlayerData::PLAYERDATA::SoundConfig);
    // Without a device or sources the list stays null, and PlayClip then counts its requests as
    // dropped.
    if (audioDevice != nullptr && audioSourceCount > 0) {
        _audioSourceList = std::make_unique<engine::AudioSourcePool>(*audioDevice, audioSourceCount);
    }
    if (audioDevice != nullptr && std::none_of(clips.begin(), clips.end(), Audible)) {
        engine::Debug::LogWarning("SoundsManager: no suction clip can be played; suction is silent");
    }
    // The first clip serves until a selected colour is found in the table.
    if (!clips.empty()) {
        suckClipToPlay = clips.front();
    }
}

void SoundsManager::OnEnable() {
    EventsManager::SendSoundEvent.Subscribe(this, &SoundsManager::PlayClip);
    EventsManager::ColorSelectedEvent.Subscribe(this, &SoundsManager::ColorSelected);
    EventsManager::ColorCompletedEvent.Subscribe(this, &SoundsManager::ColorCompleted);
    EventsManager::LevelPostLoadEvent.Subscribe(this, &SoundsManager::MatchSounds);
    EventsManager::LevelPreloadEvent.Subscribe(this, &SoundsManager::Reset);
    EventsManager::LevelPreloadFromCollectionEvent.Subscribe(this, &SoundsManager::Reset);
    EventsManager::EnableSoundEvent.Subscribe(this, &SoundsManager::EnableSound);
}

void SoundsManager::OnDisable() {
    EventsManager::SendSoundEvent.Unsubscribe(this, &SoundsManager::PlayClip);
    EventsManager::ColorSelectedEvent.Unsubscribe(this, &SoundsManager::ColorSelected);
    EventsManager::ColorCompletedEvent.Unsubscribe(this, &SoundsManager::ColorCompleted);
    EventsManager::LevelPostLoadEvent.Unsubscribe(this, &SoundsManager::MatchSounds);
    EventsManager::LevelPreloadEvent.Unsubscribe(this, &SoundsManager::Reset);
    EventsManager::LevelPreloadFromCollectionEvent.Unsubscribe(this, &SoundsManager::Reset);
    EventsManager::EnableSoundEvent.Unsubscribe(this, &SoundsManager::EnableSound);
}

void SoundsManager::OnDestroy() {
    // The sources belong to the device's run; stop them with the scene so nothing plays on.
    if (_audioSourceList != nullptr) {
        _audioSourceList->StopAll();
    }
}

void SoundsManager::Update() {
    const double dt = engine::Time::DeltaTime();
    // The flag limits the reset to once per pause; the next "Suck" request clears it and restarts
    // the timer.
    if (_currentPitchTimer > 0.0) {
        _currentPitchTimer -= dt;
    } else if (!_pitchReseted) {
        pitchIndex = kStartPitch;
        _pitchReseted = true;
    }
    if (_currentDelayTimer > 0.0) {
        _currentDelayTimer -= dt;
    }
}

// Names must match exactly, case included. A null result means an unknown name, while a known name
// whose clip isn't loaded still gives a pointer, so PlayClip can tell the two apart.
const SoundsManager::Clip* SoundsManager::NamedClip(const std::string& name) const {
    if (name == "Color Completed") {
        return &colorCompleted;
    }
    if (name == "colorSelect") {
        return &colorSelected;
    }
    if (name == "SpawnCoins") {
        return &spawnCoins;
    }
    if (name == "CoinsCollected") {
        return &coinsCollected;
    }
    if (name == "Confetti") {
        return &confettiClip;
    }
    if (name == "Win") {
        return &win;
    }
    if (name == "Lose") {
        return &lose;
    }
    return nullptr;
}

void SoundsManager::PlayClip(const std::string& name) {
    if (!playSound) {
        return;
    }
    // The source is fetched before the name is examined, so with none free even a suction request
    // that the delay would have held back counts as dropped.
    engine::AudioSource* source = _audioSourceList != nullptr ? _audioSourceList->FreeSource() : nullptr;
    if (source == nullptr) {
        ++RunStats::soundsDropped;
        return;
    }
    if (name == "Suck") {
        // This comes before the delay test, so steady suction keeps its raised pitch even when
        // requests arrive faster than sounds are played.
        _pitchReseted = false;
        _currentPitchTimer = pitchTimer;
        if (_currentDelayTimer > 0.0) {
            return;
        }
        // The limit is tested before the step, so the final pitch can pass maxPitch by less than
        // one step. The first sound after a reset is already one step above kStartPitch.
        if (pitchIndex < maxPitch) {
            pitchIndex += kPitchStep;
        }
        source->SetPitch(pitchIndex);
        if (Audible(suckClipToPlay)) {
            source->PlayOneShot(suckClipToPlay);
            ++RunStats::soundsPlayed;
        }
        _currentDelayTimer = delayTimer;
        return;
    }
    // A pooled source may still have the raised pitch of an earlier suction sound.
    source->SetPitch(1.0f);
    const Clip* clip = NamedClip(name);
    if (clip == nullptr) {
        engine::Debug::Log("Audio with name " + name + " doesn't exist.");
        return;
    }
    if (!Audible(*clip)) {
        return; // its load already warned
    }
    source->SetClip(*clip);
    source->Play();
    ++RunStats::soundsPlayed;
}

void SoundsManager::ColorSelected(const engine::Color& color) {
    PlayColorSelectSound(color);
    ChangeSuckSound(color);
}

void SoundsManager::ColorCompleted(const engine::Color&) {
    PlayClip("Color Completed");
}

void SoundsManager::MatchSounds() {
    colorClipIndexPair.clear();
    // Leaving here also keeps the modulo below from dividing by zero.
    if (clips.empty()) {
        return;
    }
    const int n = static_cast<int>(clips.size());
    // Clips are reused in turn when there are more colours than clips: five colours and three
    // clips give 0, 1, 2, 0, 1.
    for (size_t k = 0; k < GameData::colorsInGame.size(); ++k) {
        colorClipIndexPair.emplace_back(GameData::colorsInGame[k], static_cast<int>(k) % n);
    }
}

void SoundsManager::ChangeSuckSound(const engine::Color& color) {
    // A colour that isn't in the table leaves the current clip in place.
    for (const auto& [c, index] : colorClipIndexPair) {
        if (c == color) {
            suckClipToPlay = clips.at(static_cast<size_t>(index));
            return;
        }
    }
}

void SoundsManager::PlayColorSelectSound(const engine::Color&) {
    // The first selection after a level preload makes no sound and uses up the flag; later ones
    // are heard.
    if (_firstSoundSelected) {
        _firstSoundSelected = false;
        return;
    }
    PlayClip("colorSelect");
}

void SoundsManager::Reset() {
    _firstSoundSelected = true;
}

void SoundsManager::EnableSound(bool toggle) {
    // This only gates new requests in PlayClip; a sound that has already started plays on.
    playSound = toggle;
}

} // namespace beadloom
