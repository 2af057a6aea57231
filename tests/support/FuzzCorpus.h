#pragma once

// Replays a fuzz corpus (fuzz/corpus/<name>) through a fuzzer's harness, so every build checks
// that what the fuzzers once found stays handled. Header-only: the corpus is found from the test
// executable's BEADLOOM_TEST_FIXTURES folder.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

inline std::filesystem::path FuzzCorpusDir(const std::string& corpus) {
    return std::filesystem::path(BEADLOOM_TEST_FIXTURES) / ".." / ".." / "fuzz" / "corpus" / corpus;
}

// Runs `run` on every file of the corpus (expecting its folder to exist); returns how many.
inline int ReplayFuzzCorpus(const std::string& corpus,
                            const std::function<void(const uint8_t*, size_t)>& run) {
    const std::filesystem::path dir = FuzzCorpusDir(corpus);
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

} // namespace testing_support
