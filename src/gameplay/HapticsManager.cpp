/*
 * Plays a haptic pulse by name unless vibration is switched off or the last pulse was too recent.
 * Direct requests and level wins both go through PlayHaptic, which restarts the delay that Update
 * runs down.
 */
#include "gameplay/HapticsManager.h"

#include "core/EventsManager.h"
#include "core/PlayerDataManager.h"
#include "core/RunStats.h"
#include "engine/Debug.h"
#include "engine/Time.h"
#include "engine/haptics/Haptics.h"

namespace beadloom {

void HapticsManager::Awake() {
    const PlayerDataManager* data = PlayerDataManager::Singleton();
    constexpr auto item = PlayerData::PLAYERDATA::HapticsConfig;
    // Only a value of 1 switches vibration on; without player data the item's default decides.
    _vibrate = (data != nullptr ? data->ReturnInt(item) : PlayerData::DefaultInt(item)) == 1;
    // The delay starts full, so requests right after Awake are dropped.
    _currentDelayTimer = hapticsDelay;
}

void HapticsManager::OnEnable() {
    EventsManager::SendHapticEvent.Subscribe(this, &HapticsManager::PlayHaptic);
    EventsManager::LevelWonEvent.Subscribe(this, &HapticsManager::LevelWon);
    EventsManager::EnableHapticsEvent.Subscribe(this, &HapticsManager::EnableHaptics);
}

void HapticsManager::OnDisable() {
    EventsManager::SendHapticEvent.Unsubscribe(this, &HapticsManager::PlayHaptic);
    EventsManager::LevelWonEvent.Unsubscribe(this, &HapticsManager::LevelWon);
    EventsManager::EnableHapticsEvent.Unsubscribe(this, &HapticsManager::EnableHaptics);
}

void HapticsManager::Update() {
    if (_currentDelayTimer > 0.0) {
        // DeltaTime is scaled time, so the wait grows longer when game time slows.
        _currentDelayTimer -= engine::Time::DeltaTime();
    }
}

void HapticsManager::LevelWon() {
    // Subject to the same delay, so a win just after another pulse is not felt.
    PlayHaptic("Medium");
}

void HapticsManager::PlayHaptic(const std::string& name) {
    if (!_vibrate || _currentDelayTimer > 0.0) {
        return;
    }
    // Warning is the fallback, so an unknown name only adds a log line.
    engine::HapticPulse pulse = engine::HapticPulse::Warning;
    if (name == "Light") {
        pulse = engine::HapticPulse::Light;
    } else if (name == "Medium") {
        pulse = engine::HapticPulse::Medium;
    } else if (name != "Warning") {
        engine::Debug::Log("Haptic " + name + " not found. Playing 'Warning' Haptic instead");
    }
    // Without a haptics object the request still counts and restarts the delay.
    if (haptics != nullptr) {
        haptics->Play(pulse);
    }
    ++RunStats::hapticsPlayed;
    _currentDelayTimer = hapticsDelay;
}

void HapticsManager::EnableHaptics(bool toggle) {
    // Affects later requests only, and is not written to the player data here.
    _vibrate = toggle;
}

} // namespace beadloom
