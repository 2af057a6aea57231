// Replays the fuzz corpora through the same harnesses as the fuzzers, so every build checks
// that what the fuzzers once found stays handled.

#include "../../fuzz/DecoderHarness.h"
#include "../../fuzz/LevelDocumentsHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace {

int Replay(const char* corpus, const std::function<void(const uint8_t*, size_t)>& run) {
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

TEST(FuzzCorpus, LevelDocumentsReplayWithoutCrashing) {
    EXPECT_GE(Replay("level_documents", fuzzing::RunLevelDocuments), 5);
}

TEST(FuzzCorpus, DecodersReplayWithoutCrashing) {
    EXPECT_GE(Replay("font_ttf", fuzzing::RunFont), 5);
    EXPECT_GE(Replay("image_png", fuzzing::RunImage), 4);
    EXPECT_GE(Replay("model_obj", fuzzing::RunModel), 5);
}
