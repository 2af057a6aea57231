// Crash soak of the collection save file: a child process saves a changing collection again and
// again (SaveSystem::SaveProgress: backup link, atomic replace with fsync) and reports each save
// that returned through a pipe; it is killed with SIGKILL at random moments. After every kill the
// parent loads the file the way the game starts (SaveSystem::LoadCollection, main file or backup)
// and compares it with the saves: it must read back as the last acknowledged save or the one in
// flight, never an older one, and neither file may be rejected (any warning counts).
// Target: 0 rejected files, 0 lost saves, 0 inconsistent contents.
//
// Usage: bench_collection_crash_soak [--kills N] [--seed S] [--dir FOLDER]   (default 10000 kills)

#include "KilledChild.h"
#include "SoakOptions.h"
#include "collection/PlayerCollection.h"
#include "collection/SaveSystem.h"
#include "engine/DataFolder.h"
#include "engine/Debug.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace fs = std::filesystem;
using beadloom::CategoriesData;
using beadloom::PlayerCollection;
using beadloom::SaveSystem;

namespace {

constexpr int kCategories = 5;
constexpr int kPerCategory = 10;

// The collection of save number n: the first picture's price is n, the second's name varies in
// length, and the first n % 50 + 1 pictures are completed (completions only grow within a cycle).
PlayerCollection Generation(int n) {
    PlayerCollection c;
    for (int k = 0; k < kCategories; ++k) {
        const std::string id = "cat" + std::to_string(k);
        c.SaveCategoriesData("Category " + std::to_string(k), id);
        for (int p = 0; p < kPerCategory; ++p) {
            c.SaveCollectionImageData("picture_" + std::to_string(k * kPerCategory + p),
                                      "Picture " + std::to_string(p), id, 100 + p);
        }
    }
    auto& pictures = c.Categories()[0].collectionData;
    pictures[0].price = n;
    pictures[1].imageName = "#" + std::to_string(n) + std::string(static_cast<size_t>((n * 37) % 700), 'x');
    int completed = n % (kCategories * kPerCategory) + 1;
    for (auto& category : c.Categories()) {
        for (auto& picture : category.collectionData) {
            picture.isCompleted = completed-- > 0;
        }
    }
    return c;
}

[[noreturn]] void RunChild(int first, int ackFd) {
    engine::Debug::SetQuiet(true);
    for (int i = first;; ++i) {
        if (!SaveSystem::SaveProgress(Generation(i))) {
            ::_exit(4);
        }
        if (::write(ackFd, &i, sizeof i) != sizeof i) {
            ::_exit(5);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<SoakOptions> options = SoakOptions::Parse(argc, argv, "beadloom_collection_soak");
    if (!options) {
        return 2;
    }
    const long kills = options->kills;
    const unsigned seed = options->seed;
    const fs::path folder = options->folder;
    engine::Debug::SetQuiet(true);
    fs::remove_all(folder);
    fs::create_directories(folder);
    engine::DataFolder::SetOverride(folder);

    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    long rejected = 0, lost = 0, inconsistent = 0, childFailures = 0, killsAfterASave = 0, fromBackup = 0;
    long long acknowledgedSaves = 0;
    int counter = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long kill = 0; kill < kills; ++kill) {
        const auto round = KilledChild::Run(counter, static_cast<useconds_t>(delayUs(random)),
                                            [&](int ackFd) { RunChild(counter + 1, ackFd); });
        if (!round) {
            return 2;
        }
        childFailures += round->diedOfTheKill ? 0 : 1;
        acknowledgedSaves += round->reports;
        const int acknowledged = round->acknowledged;
        killsAfterASave += acknowledged > counter ? 1 : 0;

        // The restart: the game's own load, with every message it logs.
        engine::LogCapture capture;
        const auto loaded = SaveSystem::LoadCollection();
        bool problem = false;
        for (const auto& r : capture.Records()) {
            const bool fresh =
                counter == 0 && acknowledged == 0 && r.message.starts_with("Save file not found in ");
            if (r.level != engine::LogLevel::Info && !fresh) {
                problem = true;
                std::fprintf(stderr, "kill %ld: %s\n", kill, r.message.c_str());
            }
        }
        if (problem) {
            ++rejected;
            continue; // the game moved the rejected file aside; go on from what it reads next
        }
        fromBackup += SaveSystem::LastSource() == SaveSystem::Source::Backup ? 1 : 0;
        int c = 0;
        if (loaded) {
            c = loaded->empty() || (*loaded)[0].collectionData.empty() ? -1
                                                                       : (*loaded)[0].collectionData[0].price;
        }
        if (c >= 0 && c < acknowledged) {
            ++lost;
            std::fprintf(stderr, "kill %ld: save %d read back, below the acknowledged %d\n", kill, c,
                         acknowledged);
        } else if (c < 0 || c > acknowledged + 1 || (c > 0 && *loaded != Generation(c).Categories())) {
            ++inconsistent;
            std::fprintf(stderr, "kill %ld: save %d read back (acknowledged %d) does not match its content\n",
                         kill, c, acknowledged);
        }
        counter = std::max(c, 0);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "collection crash soak: %ld kills in %.1f s (seed %u), %lld acknowledged saves, %ld kills after a "
        "save, %ld restarts from the backup, final save %d\n",
        kills, seconds, seed, acknowledgedSaves, killsAfterASave, fromBackup, counter);
    std::printf("rejected files: %ld (target 0)\n", rejected);
    std::printf("lost saves: %ld (target 0)\n", lost);
    std::printf("inconsistent contents: %ld (target 0)\n", inconsistent);
    std::printf("children that failed on their own: %ld (target 0)\n", childFailures);
    const bool met = rejected == 0 && lost == 0 && inconsistent == 0 && childFailures == 0;
    std::printf("target %s\n", met ? "met" : "MISSED");
    if (met) {
        fs::remove_all(folder);
    } else {
        std::printf("files kept for inspection in %s\n", folder.string().c_str());
    }
    return met ? 0 : 1;
}
