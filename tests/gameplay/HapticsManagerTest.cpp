/*
 * Sends haptic requests through the event hub and compares the pulses that arrive at a recorder
 * standing in for the device. Covered are the mapping from names to pulses, the minimum delay
 * between pulses and the on/off option.
 */
#include "gameplay/HapticsManager.h"

#include "core/EventsManager.h"
#include "core/PlayerDataManager.h"
#include "core/RunStats.h"
#include "engine/haptics/HapticsRecorder.h"

#include "support/GameTest.h"

namespace bl = beadloom;
using engine::HapticPulse;
using engine::LogLevel;

namespace {

class HapticsManager : public testing_support::GameTest {
protected:
    // Fills in the delay and recorder while the object is inactive, so the manager has both when
    // it is activated.
    bl::HapticsManager& Make(float delay = 0.1f) {
        engine::GameObject& go = scene->CreateGameObject("Haptics");
        go.SetActive(false);
        auto& h = go.AddComponent<bl::HapticsManager>();
        h.hapticsDelay = delay;
        h.haptics = &recorder;
        go.SetActive(true);
        return h;
    }
    engine::HapticsRecorder recorder;
};

TEST_F(HapticsManager, NamesMapToPulsesAndUnknownOnesWarn) {
    Make(0.0f);
    Step(1);
    for (const char* name : {"Light", "Medium", "Warning", "Buzz"}) {
        bl::EventsManager::OnSendHaptic(name);
        Step(1);
    }
    // A won level asks for a pulse by itself: it is the closing Medium in the list and the fifth
    // one counted.
    bl::EventsManager::OnLevelWon();
    EXPECT_EQ(recorder.Played(),
              (std::vector<HapticPulse>{HapticPulse::Light, HapticPulse::Medium, HapticPulse::Warning,
                                        HapticPulse::Warning, HapticPulse::Medium}));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Haptic Buzz not found. Playing 'Warning' Haptic instead"));
    EXPECT_EQ(bl::RunStats::hapticsPlayed, 5);
}

TEST_F(HapticsManager, RequestsWithinTheDelayAreDropped) {
    Make(0.1f);
    bl::EventsManager::OnSendHaptic("Light"); // within the delay from the start
    StepSeconds(0.12);
    bl::EventsManager::OnSendHaptic("Light");
    StepSeconds(0.05);
    bl::EventsManager::OnSendHaptic("Medium");
    StepSeconds(0.07);
    // This comes 0.12 s after the last pulse played but 0.07 s after the dropped request. It plays
    // because a dropped request does not restart the 0.1 s delay.
    bl::EventsManager::OnSendHaptic("Medium");
    EXPECT_EQ(recorder.Played(), (std::vector<HapticPulse>{HapticPulse::Light, HapticPulse::Medium}));
}

TEST_F(HapticsManager, ToggleAppliesAtOnceAndStartsFromTheSavedOption) {
    bl::HapticsManager& h = Make(0.0f);
    Step(1);
    bl::EventsManager::OnEnableHaptics(false);
    bl::EventsManager::OnSendHaptic("Light");
    EXPECT_TRUE(recorder.Played().empty());
    bl::EventsManager::OnEnableHaptics(true);
    bl::EventsManager::OnSendHaptic("Light");
    EXPECT_EQ(recorder.Played().size(), 1u);
    EXPECT_TRUE(h.Vibrate());

    scene->CreateGameObject("PlayerData").AddComponent<bl::PlayerDataManager>();
    bl::EventsManager::OnEnableHaptics(false);
    // With a PlayerDataManager present the option was saved, so a manager created afterwards
    // starts switched off.
    EXPECT_FALSE(Make().Vibrate());
}

} // namespace
