/*
 * Checks which sound requests are played, from which clip and at what pitch, using a loopback
 * audio device so that no real output is needed. Make wakes a manager filled with generated tones;
 * requests then reach it through PlayClip or EventsManager, and the RunStats counters tell played
 * from dropped. The last test measures the rendered samples instead. Game time and audio time
 * advance separately: Frames moves both together, while the last test pairs Step with Render and
 * has to keep the two in line itself.
 */
#include "gameplay/SoundsManager.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/PlayerDataManager.h"
#include "core/RunStats.h"
#include "engine/PrefsStore.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSourcePool.h"

#include "engine/AudioTestClips.h"
#include "support/GameTest.h"

#include <cmath>

namespace bl = beadloom;
using engine::LogLevel;

namespace {

constexpr int kRate = 44100;
constexpr double kFrame = 1.0 / 60.0;

// A sounds manager on the loopback device, with three tone clips for suction (440, 550, 660 Hz)
// and a tone for every named clip.
class SoundsManager : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::AudioOptions options;
        options.loopbackOnly = true;
        options.loopbackSampleRate = kRate;
        device = engine::AudioDevice::Open(options);
        ASSERT_EQ(device->Kind(), engine::AudioDeviceKind::Loopback);
    }
    void TearDown() override {
        // Managers hold a raw pointer to the device, so the scene's objects are destroyed while
        // the fixture still owns it.
        scene->DestroyAllNow();
        GameTest::TearDown();
    }

    bl::SoundsManager& Make(float delayTimer = 0.15f, float pitchTimer = 0.5f, float maxPitch = 1.5f,
                            int sources = 12) {
        engine::GameObject& go = scene->CreateGameObject("Sounds");
        // Kept inactive until every field is set, so that the manager wakes with its device,
        // source count and clips already there.
        go.SetActive(false);
        auto& s = go.AddComponent<bl::SoundsManager>();
        s.delayTimer = delayTimer;
        s.pitchTimer = pitchTimer;
        s.maxPitch = maxPitch;
        s.audioDevice = device.get();
        s.audioSourceCount = sources;
        for (double hz : {440.0, 550.0, 660.0}) {
            s.clips.push_back(Tone("suck" + std::to_string(static_cast<int>(hz)), hz, 0.1));
        }
        s.colorCompleted = Tone("completed", 880, 0.3);
        s.colorSelected = Tone("select", 1000, 0.05);
        s.spawnCoins = Tone("coins", 700, 0.2);
        s.coinsCollected = Tone("collected", 750, 0.2);
        s.confettiClip = Tone("confetti", 600, 0.3);
        s.win = Tone("win", 500, 0.5);
        s.lose = Tone("lose", 400, 0.5);
        go.SetActive(true);
        return s;
    }
    bl::SoundsManager::Clip Tone(const std::string& name, double hz, double seconds) {
        return device->CreateClip(name, audio_test::Sine(hz, seconds, kRate));
    }
    // Frames of the scene with the mixer following the game clock, as the runner does.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Step(1, kFrame);
            // Uses the same length as the scene step, so a clip frees its source after its proper
            // length in game time. Without it, clips would not progress and sources would stay
            // busy.
            device->Advance(kFrame);
        }
    }

    std::unique_ptr<engine::AudioDevice> device;
};

// Each row: the seconds before each "Suck" request and the pitch of each request's pop (0: none).
struct RampCase {
    const char* name;
    float delayTimer, pitchTimer, maxPitch;
    std::vector<double> gaps;
    std::vector<float> pitches;
};

TEST_F(SoundsManager, PitchRampFollowsTheRequests) {
    // In the "alive" row the requests fall at 0.5, 0.8, 1.1 and 1.4 s. The one at 0.8 is too soon
    // to pop but still restarts the pitchTimer wait, so the pop at 1.1 climbs to 0.7 although 0.6
    // s have passed since the last pop.
    const RampCase cases[] = {
        // Four beads 0.1 s apart: pops at the first and third (the others fall inside delayTimer).
        {"delay", 0.15f, 0.5f, 1.5f, {0.2, 0.1, 0.1, 0.1}, {0.6f, 0, 0.7f, 0}},
        {"steps", 0.05f, 0.5f, 1.5f, {0.2, 0.1, 0.1, 0.1, 0.1}, {0.6f, 0.7f, 0.8f, 0.9f, 1.0f}},
        // The last step may pass maxPitch by less than 0.1; then the pitch stays.
        {"cap", 0.05f, 0.5f, 0.85f, {0.2, 0.1, 0.1, 0.1, 0.1}, {0.6f, 0.7f, 0.8f, 0.9f, 0.9f}},
        // pitchTimer without a request: back to the start.
        {"fallback", 0.05f, 0.5f, 1.5f, {0.2, 0.1, 0.6, 0.1}, {0.6f, 0.7f, 0.6f, 0.7f}},
        // Requests inside delayTimer keep the ramp alive past pitchTimer.
        {"alive", 0.45f, 0.5f, 1.5f, {0.5, 0.3, 0.3, 0.3}, {0.6f, 0, 0.7f, 0}},
    };
    for (const RampCase& c : cases) {
        SCOPED_TRACE(c.name);
        bl::SoundsManager& s = Make(c.delayTimer, c.pitchTimer, c.maxPitch);
        for (size_t i = 0; i < c.gaps.size(); ++i) {
            // Rounds to whole frames, 0.1 s becoming 6; plain truncation could lose a frame when
            // the quotient comes out just under a whole number.
            Frames(static_cast<int>(std::lround(c.gaps[i] / kFrame)));
            const int64_t before = bl::RunStats::soundsPlayed;
            s.PlayClip("Suck");
            const bool played = bl::RunStats::soundsPlayed > before;
            EXPECT_EQ(played, c.pitches[i] > 0) << "request " << i;
            if (played) {
                // After a pop, PitchIndex holds the pitch that pop was played at, not the one
                // planned for the next.
                EXPECT_NEAR(s.PitchIndex(), c.pitches[i], 1e-4) << "request " << i;
            }
        }
        scene->Destroy(s.gameObject());
        Frames(60);
    }
}

TEST_F(SoundsManager, SuctionClipsGoToColoursInRotation) {
    bl::SoundsManager& s = Make();
    bl::GameData::colorsInGame = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
    // The colour-to-clip pairs are made on this event, so the palette has to be filled in first.
    bl::EventsManager::OnLevelPostLoad();
    std::vector<int> indices;
    for (const auto& [color, index] : s.ColorClipIndexPair()) {
        indices.push_back(index);
    }
    // Five colours share three clips, so the index starts over at the fourth colour: yellow gets
    // clip 0 and cyan clip 1.
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 0, 1}));
    bl::EventsManager::OnColorSelected({1, 1, 0, 1});
    EXPECT_EQ(s.SuckClipToPlay(), s.clips[0]);
    bl::EventsManager::OnColorSelected({0, 0, 1, 1});
    EXPECT_EQ(s.SuckClipToPlay(), s.clips[2]);
    bl::EventsManager::OnColorSelected({0.5f, 0.5f, 0.5f, 1}); // not in the palette: kept
    EXPECT_EQ(s.SuckClipToPlay(), s.clips[2]);
}

TEST_F(SoundsManager, AutomaticFirstSelectionOfALevelIsSilent) {
    Make();
    // The second pass shows that each preload makes the next selection silent again, not just the
    // first one after the manager wakes.
    for (int level = 0; level < 2; ++level) {
        bl::EventsManager::OnLevelPreload();
        const int64_t before = bl::RunStats::soundsPlayed;
        bl::EventsManager::OnColorSelected({1, 0, 0, 1});
        EXPECT_EQ(bl::RunStats::soundsPlayed, before);
        bl::EventsManager::OnColorSelected({0, 1, 0, 1});
        EXPECT_EQ(bl::RunStats::soundsPlayed, before + 1);
    }
}

TEST_F(SoundsManager, ToggleSilencesAtOnceAndStartsFromTheSavedOption) {
    bl::SoundsManager& s = Make();
    EXPECT_TRUE(s.PlaySound());
    bl::EventsManager::OnEnableSound(false);
    for (const char* name : {"Win", "SpawnCoins", "Suck", "Color Completed"}) {
        bl::EventsManager::OnSendSound(name);
    }
    EXPECT_EQ(bl::RunStats::soundsPlayed, 0);
    // Requests made with sound off are ignored before a source is looked for, so they do not count
    // as dropped either.
    EXPECT_EQ(bl::RunStats::soundsDropped, 0);
    bl::EventsManager::OnEnableSound(true);
    bl::EventsManager::OnSendSound("Win");
    EXPECT_EQ(bl::RunStats::soundsPlayed, 1);

    // The player data must exist before the option is switched off, or nothing would store the
    // value that the second manager reads when it wakes.
    scene->CreateGameObject("PlayerData").AddComponent<bl::PlayerDataManager>();
    bl::EventsManager::OnEnableSound(false); // stored by the player data
    EXPECT_FALSE(Make().PlaySound());
}

TEST_F(SoundsManager, UnknownNameIsADebugLineAndSilence) {
    Make();
    bl::EventsManager::OnSendSound("Trumpet");
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Audio with name Trumpet doesn't exist."));
    EXPECT_EQ(bl::RunStats::soundsPlayed, 0);
}

TEST_F(SoundsManager, MissingClipsWarnAndStaySilent) {
    // Built by hand because Make fills in every clip; here the suction list stays empty and the
    // win clip names a sound that does not exist.
    engine::GameObject& go = scene->CreateGameObject("Sounds");
    go.SetActive(false);
    auto& s = go.AddComponent<bl::SoundsManager>();
    s.audioDevice = device.get();
    s.win = device->LoadClip("Sounds/NoSuchClip");
    go.SetActive(true);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Sounds/NoSuchClip"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no suction clip"));
    Frames(30);
    s.PlayClip("Win");
    s.PlayClip("Suck");
    EXPECT_EQ(bl::RunStats::soundsPlayed, 0);
}

TEST_F(SoundsManager, BusySourcesDropRequestsAndTheShippedPoolNeverDropsSuction) {
    // With a delayTimer of 0, only a lack of sources can stop the "Suck" below: Win and Lose last
    // 0.5 s each and hold both.
    bl::SoundsManager& few = Make(0.0f, 0.5f, 1.5f, 2);
    Frames(1);
    few.PlayClip("Win");
    few.PlayClip("Lose");
    few.PlayClip("Suck");
    EXPECT_EQ(bl::RunStats::soundsPlayed, 2);
    EXPECT_EQ(bl::RunStats::soundsDropped, 1);
    // Were this manager left alive, it would also answer the OnSendSound calls below and drop
    // requests with its two sources, spoiling the zero-drop check.
    scene->Destroy(few.gameObject());
    Frames(60);
    // Clears the drop provoked above, so the counters cover only the twelve-source manager.
    bl::RunStats::Reset();

    // A "Suck" every frame (no suck delay at all) for five seconds with the longest named clips
    // on top every second, at the shipped settings: nothing is lost.
    Make(0.06f, 0.5f, 1.5f, 12);
    for (int frame = 0; frame < 300; ++frame) {
        bl::EventsManager::OnSendSound("Suck");
        if (frame % 60 == 0) {
            for (const char* name : {"Win", "Confetti", "Color Completed", "SpawnCoins"}) {
                bl::EventsManager::OnSendSound(name);
            }
        }
        Frames(1);
    }
    EXPECT_EQ(bl::RunStats::soundsDropped, 0);
    // The named clips give 5 * 4 = 20 plays. A delay of 0.06 s is 3.6 frames, so a pop comes about
    // every fourth frame, some 75 in 300 frames, comfortably above the 60 asked for.
    EXPECT_GT(bl::RunStats::soundsPlayed, 5 * 4 + 60);
}

// Through OpenAL's loopback device: each pop of a run sounds higher than the one before, and
// with sound off nothing reaches the output.
TEST_F(SoundsManager, RenderedPopsRiseInPitchAndSoundOffIsSilent) {
    // The 15-frame steps below last 0.25 s: longer than the 0.2 s delayTimer, so each request
    // pops, and shorter than the 1 s pitchTimer, so the ramp keeps climbing.
    bl::SoundsManager& s = Make(0.2f, 1.0f, 1.5f);
    // Replaced before the level events below, so the only colour is paired with this single clip
    // and every pop has the same base frequency.
    s.clips = {Tone("pure", 440, 0.1)};
    bl::GameData::colorsInGame = {{1, 0, 0, 1}};
    bl::EventsManager::OnLevelPostLoad();
    bl::EventsManager::OnColorSelected({1, 0, 0, 1});
    Step(15, kFrame);
    // Lets any sound started by the selection run out, so it cannot mix into the first measured
    // pop.
    device->Render(kRate / 4);
    std::vector<double> hz;
    for (int k = 0; k < 4; ++k) {
        s.PlayClip("Suck");
        // Measures 0.06 s, which lies inside the pop: even at the highest pitch here, 0.9, the 0.1
        // s clip lasts about 0.11 s.
        hz.push_back(audio_test::MeasureHz(device->Render(kRate * 6 / 100), 2, kRate, 64));
        // Renders the rest of the quarter second, so the audio advances as far as the 15 frames
        // below. The slowest pop, at pitch 0.6, lasts about 0.17 s and is over before the next
        // begins.
        device->Render(kRate / 4 - kRate * 6 / 100);
        Step(15, kFrame);
    }
    for (int k = 0; k < 4; ++k) {
        // The expected tones are 264, 308, 352 and 396 Hz. They lie 44 Hz apart, so a tolerance of
        // 8 cannot mistake one step for another.
        EXPECT_NEAR(hz[k], 440.0 * (0.6 + 0.1 * k), 8.0) << "pop " << k;
    }

    bl::EventsManager::OnEnableSound(false);
    for (int k = 0; k < 4; ++k) {
        s.PlayClip("Suck");
        s.PlayClip("Win");
        Step(15, kFrame);
    }
    // Runs off 2048 frames, about 46 ms, so that any remainder of earlier sound is not counted in
    // the peak below.
    for (int i = 0; i < 4; ++i) {
        device->Render(512);
    }
    // A limit of 2 instead of 0 tolerates tiny non-zero samples in otherwise silent output.
    EXPECT_LE(audio_test::Peak(device->Render(kRate / 2)), 2);
}

} // namespace
