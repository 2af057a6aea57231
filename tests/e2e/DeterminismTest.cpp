// The whole game is repeatable to the bit: a seeded run of the real main scene, headless on the
// fixed clock with the built-in player, gives the same bead positions, painted pixels and saved
// level every time. Two runs in one process also show that the libraries' resets leave nothing
// behind that changes the next run.

#include "core/GameData.h"
#include "engine/DataFolder.h"
#include "engine/PrefsStore.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/WallClock.h"
#include "gameplay/PelletSetup.h"
#include "level/ImageGenerator.h"
#include "level/ImagePixel.h"
#include "scene/AutoPlayer.h"
#include "scene/GameScenes.h"
#include "support/GameTest.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ios>

using namespace beadloom;

namespace {

constexpr uint64_t kSeed = 20240611;
// 75 s of game time: level 1 is won (after about 53 s), its coins claimed on the win screen, and
// level 2 has started.
constexpr int kFrames = 4500;
// The hash of that run. The release and the sanitizer (Debug) builds agree on it. A change that
// alters play on purpose (physics settings, a timing, the built-in player) changes it: check the
// game still plays as intended, then put the printed value here in the same commit.
constexpr uint64_t kGoldenHash = 0x610d630323ff1d52ull;

// FNV-1a, 64 bits.
class Hash {
public:
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            _value = (_value ^ bytes[i]) * 0x100000001b3ull;
        }
    }
    template <typename T> void Add(const T& value) { Add(&value, sizeof(T)); }
    uint64_t Value() const { return _value; }

private:
    uint64_t _value = 0xcbf29ce484222325ull;
};

struct RunResult {
    uint64_t hash = 0;
    int beads = 0;
    int paintedPixels = 0;
    int savedLevel = 0;
};

class Determinism : public testing_support::GameTest {
protected:
    // One run from a fresh start: every library reset, a new data folder, the seed, then the
    // start-up scene and `frames` frames of 1/60 s.
    RunResult Run(uint64_t seed, int frames) {
        scene.reset();
        testing_support::ResetGameState();
        testing_support::TempDir data;
        engine::DataFolder::SetOverride(data.Path());
        EXPECT_TRUE(engine::PrefsStore::Main().Open(data.Path() / "prefs.sqlite3"));
        engine::Random::InitState(seed);
        // The built-in player claims the daily calendar's waiting day first; a fixed date keeps
        // the run the same whatever day it is.
        engine::WallClock::Set(*engine::WallClock::ParseIso8601("2026-06-01T12:00:00Z"));

        RunResult result;
        {
            engine::SceneManager manager;
            SceneServices services;
            services.headless = true;
            services.autoplay = true;
            RegisterGameScenes(manager, services);
            manager.LoadScene(kStartupSceneName);
            bool quiet = false;
            for (int i = 0; i < frames; ++i) {
                manager.RunFrame(1.0 / 60.0);
                // The hash is about play on the floor; visits to the collection have their own test.
                if (!quiet && manager.Current() != nullptr) {
                    if (auto* player = manager.Current()->FindObjectOfType<AutoPlayer>()) {
                        player->collectionChance = 0.0f;
                        quiet = true;
                    }
                }
            }
            EXPECT_EQ(manager.Current() != nullptr ? manager.Current()->Name() : "", kMainSceneName);
            if (manager.Current() == nullptr) {
                return result;
            }
            const engine::Scene& main = *manager.Current();

            Hash hash;
            for (const PelletSetup* bead : main.FindObjectsOfType<PelletSetup>(true)) {
                const glm::vec3 p = bead->transform().Position();
                hash.Add(p.x);
                hash.Add(p.y);
                hash.Add(p.z);
                hash.Add(bead->gameObject().ActiveInHierarchy());
                ++result.beads;
            }
            if (const auto* generator = main.FindObjectOfType<ImageGenerator>(true)) {
                for (const auto& handle : generator->imagePixels) {
                    const ImagePixel* pixel = handle.Get();
                    const bool painted = pixel != nullptr && pixel->Painted();
                    hash.Add(painted);
                    result.paintedPixels += painted ? 1 : 0;
                }
            }
            result.savedLevel = engine::PrefsStore::Main().GetInt("Level", -1);
            hash.Add(result.savedLevel);
            hash.Add(GameData::currentLevel);
            hash.Add(engine::Time::FrameCount());
            result.hash = hash.Value();
        }
        engine::PrefsStore::Main().Close();
        return result;
    }
};

} // namespace

TEST_F(Determinism, SeededRunGivesTheSameHashEveryTimeAndTheGoldenOne) {
    const RunResult first = Run(kSeed, kFrames);
    const RunResult second = Run(kSeed, kFrames);

    // The hash covers real play: beads on the floor, pixels painted, level 1 won and saved.
    EXPECT_GT(first.beads, 0);
    EXPECT_GT(first.paintedPixels, 0);
    EXPECT_EQ(first.savedLevel, 2);
    EXPECT_EQ(first.hash, second.hash) << std::hex << first.hash << " vs " << second.hash;
    EXPECT_EQ(first.hash, kGoldenHash) << "play changed: the run now hashes to " << std::hex << first.hash;
    EXPECT_EQ(first.beads, second.beads);
    EXPECT_EQ(first.paintedPixels, second.paintedPixels);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
    std::printf("determinism hash %016llx (%d beads, %d pixels painted, saved level %d)\n",
                static_cast<unsigned long long>(first.hash), first.beads, first.paintedPixels,
                first.savedLevel);
}
