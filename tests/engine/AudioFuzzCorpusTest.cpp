// Replays the fuzz corpora of the clip readers through the same harness as the fuzzers, so every
// build checks that what the fuzzers once found stays handled.

#include "../../fuzz/AudioClipsHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int Replay(const std::string& corpus, void (*run)(const uint8_t*, size_t)) {
    const std::filesystem::path dir =
        std::filesystem::path(BEADLOOM_TEST_FIXTURES) / ".." / ".." / "fuzz" / "corpus" / corpus;
    EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++replayed;
    }
    return replayed;
}

} // namespace

TEST(AudioFuzzCorpus, ClipReadersReplayWithoutCrashing) {
    EXPECT_GE(Replay("audio_wav", fuzzing::RunWavClip), 5);
    EXPECT_GE(Replay("audio_ogg", fuzzing::RunOggClip), 5);
}
