/*
 * Checks how Haptics::Open picks its backend: the recorder in headless mode, and also when the
 * machine has no haptic device. The tests reach the recorder's list of pulses by a dynamic_cast of
 * the returned object.
 */
#include "engine/haptics/Haptics.h"
#include "engine/Debug.h"
#include "engine/haptics/HapticsRecorder.h"

#include <gtest/gtest.h>

using engine::HapticPulse;

TEST(Haptics, HeadlessGivesTheRecorderWhichKeepsEveryPulseInOrder) {
    const auto haptics = engine::Haptics::Open(true);
    ASSERT_FALSE(haptics->HasDevice());
    auto* recorder = dynamic_cast<engine::HapticsRecorder*>(haptics.get());
    ASSERT_NE(recorder, nullptr);
    recorder->Play(HapticPulse::Light);
    recorder->Play(HapticPulse::Medium);
    recorder->Play(HapticPulse::Warning);
    // Light comes twice, so a recorder that merged equal pulses would fail the comparison.
    recorder->Play(HapticPulse::Light);
    EXPECT_EQ(recorder->Played(), (std::vector<HapticPulse>{HapticPulse::Light, HapticPulse::Medium,
                                                            HapticPulse::Warning, HapticPulse::Light}));
    recorder->Clear();
    EXPECT_TRUE(recorder->Played().empty());
    EXPECT_STREQ(engine::HapticPulseName(HapticPulse::Warning), "Warning");
}

TEST(Haptics, WithoutAHapticDeviceTheRecorderStandsIn) {
    // The capture starts before Open, which is where the message is logged.
    engine::LogCapture log;
    const auto haptics = engine::Haptics::Open(false);
    if (haptics->HasDevice()) {
        GTEST_SKIP() << "this machine has a haptic device";
    }
    EXPECT_NE(dynamic_cast<engine::HapticsRecorder*>(haptics.get()), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "No haptic device"));
    haptics->Play(HapticPulse::Medium);
}
