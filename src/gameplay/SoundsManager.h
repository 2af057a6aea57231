#pragma once

#include "engine/Color.h"
#include "engine/Component.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class AudioClip;
class AudioDevice;
class AudioSourcePool;
} // namespace engine

namespace beadloom {

// Plays every sound of the game: the hub's SendSound(name) and the manager's own answers to
// ColorSelected ("colorSelect", then the suction clip of that colour) and ColorCompleted ("Color
// Completed"). Named clips: "Suck", "Color Completed", "colorSelect", "SpawnCoins",
// "CoinsCollected", "Confetti", "Win", "Lose"; any other name is a debug line and silence.
//
// A request takes the first source of the pool that is not playing; when every one is busy it is
// dropped (counted in RunStats::soundsDropped). The pool is made on Awake from `audioDevice`
// with `audioSourceCount` sources: large enough that the suction ramp never drops a "Suck" (a
// pop lasts its length / pitch; pops are at least delayTimer apart).
//
// The suction ramp: each "Suck" that plays raises the pitch by 0.1 from 0.5 (so 0.6, 0.7, ...)
// while it is below maxPitch; requests inside delayTimer of the last pop play nothing but keep
// the ramp alive; pitchTimer seconds without a request put it back to 0.5. Suction clips are
// given to the palette colours in rotation at each level's LevelPostLoad.
//
// Sound starts from the saved option ("Sound" = 1) and follows EnableSound at once; sounds
// already playing finish. Seconds are scaled frame time.
class SoundsManager : public engine::Component {
public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    static constexpr float kStartPitch = 0.5f;
    static constexpr float kPitchStep = 0.1f;

    // Settings (the scene).
    float maxPitch = 1.5f;
    float delayTimer = 0.06f;
    float pitchTimer = 0.5f;
    engine::AudioDevice* audioDevice = nullptr; // outlives the scene; null: no sources at all
    int audioSourceCount = 12;
    std::vector<Clip> clips; // suction clips
    Clip colorCompleted;
    Clip colorSelected;
    Clip spawnCoins;
    Clip coinsCollected;
    Clip confettiClip;
    Clip win;
    Clip lose;

    SoundsManager();
    ~SoundsManager() override;

    void PlayClip(const std::string& name);
    void PlayColorSelectSound(const engine::Color& color);
    void ChangeSuckSound(const engine::Color& color);
    void MatchSounds();
    void Reset();
    void EnableSound(bool toggle);

    bool PlaySound() const { return playSound; }
    float PitchIndex() const { return pitchIndex; }
    const Clip& SuckClipToPlay() const { return suckClipToPlay; }
    // Colour and index into `clips`, in palette order.
    const std::vector<std::pair<engine::Color, int>>& ColorClipIndexPair() const {
        return colorClipIndexPair;
    }
    engine::AudioSourcePool* Sources() const { return _audioSourceList.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void ColorSelected(const engine::Color& color);
    void ColorCompleted(const engine::Color& color);
    const Clip* NamedClip(const std::string& name) const;

    double _currentPitchTimer = 0.0;
    bool _firstSoundSelected = true;
    Clip suckClipToPlay;
    std::vector<std::pair<engine::Color, int>> colorClipIndexPair;
    bool _pitchReseted = false;
    double _currentDelayTimer = 0.0;
    float pitchIndex = kStartPitch;
    bool playSound = true;
    std::unique_ptr<engine::AudioSourcePool> _audioSourceList;
};

} // namespace beadloom
