// Every write, flush and rename of a save made to fail in turn (EIO and a full disk), for the two
// stores that hold a player's progress: the preferences and the collection save file. After each
// failed save the game must go on (the change is kept in memory and the next save writes it), the
// failure must be logged, and what is on disk must be the previous content or the new content in
// full, never a mix, a corrupt file or a stray temporary file.
#include "collection/NrbfTestSupport.h"

#include "collection/NrbfWriter.h"
#include "collection/PlayerCollection.h"
#include "collection/SaveSystem.h"
#include "engine/AtomicFile.h"
#include "engine/DataFolder.h"
#include "engine/Debug.h"
#include "engine/PrefsStore.h"
#include "support/IoFaults.h"
#include "support/SceneTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace faults = testing_support::io_faults;
using engine::LogLevel;

struct Fault {
    faults::Op op;
    int error;
};

std::string Describe(const Fault& f, int n) {
    return std::string(faults::OpName(f.op)) + " #" + std::to_string(n) + " failing with " +
           std::strerror(f.error);
}

class IoFaultSweepTest : public testing_support::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (!faults::Interposed()) {
            GTEST_SKIP() << "the fault layer is not in the call path of this build";
        }
    }
    void TearDown() override {
        faults::Disarm();
        engine::DataFolder::SetOverride({});
        SceneTest::TearDown();
    }

    // A fresh folder for one step of a sweep.
    std::filesystem::path Folder(int step) {
        const auto folder = dataDir->Path() / ("run" + std::to_string(step));
        std::filesystem::create_directories(folder);
        return folder;
    }
    static std::vector<std::string> Names(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }
};

// The save: two keys of a level's end in one store that already holds progress.
constexpr int kOldLevel = 7;
constexpr int kNewLevel = 8;

void WriteOldProgress(engine::PrefsStore& store) {
    ASSERT_TRUE(store.SetInt("level", kOldLevel));
    ASSERT_TRUE(store.SetString("name", "old"));
    ASSERT_TRUE(store.SetInt("coins", 100));
}

// The sequence swept: a save of the level (the one the fault is aimed at, or a later call), the
// next change, and the close at exit that folds the journal into the file.
struct PrefsOutcome {
    bool levelSaved = false;
    bool coinsSaved = false;
};

PrefsOutcome SaveThenClose(engine::PrefsStore& store) {
    PrefsOutcome outcome;
    outcome.levelSaved = store.SetInt("level", kNewLevel);
    // The game goes on: the change reads back whether or not it reached the disk.
    EXPECT_EQ(store.GetInt("level", 0), kNewLevel);
    outcome.coinsSaved = store.SetInt("coins", 120);
    EXPECT_EQ(store.GetInt("coins", 0), 120);
    store.Close();
    return outcome;
}

TEST_F(IoFaultSweepTest, PreferencesSurviveEveryFailedWriteAndFlushOfASaveAndTheClose) {
    const Fault kinds[] = {{faults::Op::Write, EIO},
                           {faults::Op::Write, ENOSPC},
                           {faults::Op::Sync, EIO},
                           {faults::Op::Sync, ENOSPC}};
    int step = 0;
    for (const Fault& kind : kinds) {
        // How many calls of this kind the sequence makes.
        int calls = 0;
        {
            const auto folder = Folder(step++);
            engine::PrefsStore store;
            ASSERT_TRUE(store.Open(folder / "prefs.sqlite3"));
            WriteOldProgress(store);
            faults::Arm(kind.op, folder, 0, 0);
            const PrefsOutcome outcome = SaveThenClose(store);
            calls = faults::Calls();
            faults::Disarm();
            ASSERT_TRUE(outcome.levelSaved && outcome.coinsSaved);
        }
        ASSERT_GT(calls, 1) << faults::OpName(kind.op) << ": the save made no such call";
        for (int n = 1; n <= calls; ++n) {
            SCOPED_TRACE(Describe(kind, n));
            const auto folder = Folder(step++);
            const auto file = folder / "prefs.sqlite3";
            engine::PrefsStore store;
            ASSERT_TRUE(store.Open(file));
            WriteOldProgress(store);
            log->Clear();
            faults::Arm(kind.op, folder, n, kind.error);
            const PrefsOutcome outcome = SaveThenClose(store);
            faults::Disarm();
            ASSERT_EQ(faults::Failed(), 1);
            if (!outcome.levelSaved) {
                EXPECT_TRUE(log->Contains(LogLevel::Error, "\"level\""))
                    << "the failure was not logged with its key";
            }

            // Read back: what was acknowledged is there, the rest is the previous value or the new
            // one, and the untouched key is intact.
            log->Clear();
            engine::PrefsStore reopened;
            ASSERT_TRUE(reopened.Open(file));
            EXPECT_FALSE(log->Contains(LogLevel::Warning, "moved")) << "the store was found corrupt";
            const int level = reopened.GetInt("level", 0);
            const int coins = reopened.GetInt("coins", 0);
            if (outcome.levelSaved || outcome.coinsSaved) {
                EXPECT_EQ(level, kNewLevel) << "an acknowledged save was lost";
            } else {
                EXPECT_TRUE(level == kOldLevel || level == kNewLevel) << level;
            }
            if (outcome.coinsSaved) {
                EXPECT_EQ(coins, 120) << "an acknowledged save was lost";
            } else {
                EXPECT_TRUE(coins == 100 || coins == 120) << coins;
            }
            EXPECT_EQ(reopened.GetString("name", ""), "old");
            // The store works on: a change after the failure is saved.
            EXPECT_TRUE(reopened.SetInt("level", 9));
        }
    }
}

// A failed save read back by a second store while the first is still open (as after a crash right
// after the failure): every key holds its previous value or, for the key being saved, the new
// one; the file passes its check.
TEST_F(IoFaultSweepTest, PreferencesLeftByAFailedSaveHoldThePreviousContent) {
    const Fault kinds[] = {{faults::Op::Write, EIO}, {faults::Op::Sync, ENOSPC}};
    int step = 100;
    for (const Fault& kind : kinds) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(Describe(kind, n));
            const auto folder = Folder(step++);
            const auto file = folder / "prefs.sqlite3";
            engine::PrefsStore store;
            ASSERT_TRUE(store.Open(file));
            WriteOldProgress(store);
            faults::Arm(kind.op, folder, n, kind.error);
            store.SetInt("level", kNewLevel);
            faults::Disarm();
            if (faults::Failed() == 0) {
                break; // n is past the last call of the save
            }
            const auto copy = folder / "copy";
            std::filesystem::create_directories(copy);
            for (const char* suffix : {"", "-wal"}) {
                std::error_code ec;
                std::filesystem::copy_file(file.string() + suffix,
                                           copy / ("prefs.sqlite3" + std::string(suffix)), ec);
            }
            log->Clear();
            engine::PrefsStore other;
            ASSERT_TRUE(other.Open(copy / "prefs.sqlite3"));
            EXPECT_FALSE(log->Contains(LogLevel::Warning, "moved")) << "the store was found corrupt";
            const int level = other.GetInt("level", 0);
            EXPECT_TRUE(level == kOldLevel || level == kNewLevel) << level;
            EXPECT_EQ(other.GetInt("coins", 0), 100);
            EXPECT_EQ(other.GetString("name", ""), "old");
        }
    }
}

class CollectionFaultTest : public IoFaultSweepTest {
protected:
    // A collection with one completion saved (and saved again, so that the backup exists).
    beadloom::PlayerCollection PreviousProgress(const std::filesystem::path& folder) {
        engine::DataFolder::SetOverride(folder);
        beadloom::PlayerCollection collection;
        collection.categories = collection_test::SmallCollection();
        for (auto& c : collection.categories) {
            for (auto& i : c.collectionData) {
                i.isCompleted = false;
            }
        }
        collection.CompletedImage("lemon", "food");
        collection.CompletedImage("lemon", "food");
        return collection;
    }
};

TEST_F(CollectionFaultTest, TheSaveFileSurvivesEveryFailedWriteFlushAndRenameOfASave) {
    const Fault kinds[] = {{faults::Op::Write, EIO},  {faults::Op::Write, ENOSPC},
                           {faults::Op::Sync, EIO},   {faults::Op::Sync, ENOSPC},
                           {faults::Op::Rename, EIO}, {faults::Op::Rename, ENOSPC}};
    int step = 0;
    for (const Fault& kind : kinds) {
        int calls = 0;
        {
            const auto folder = Folder(step++);
            auto collection = PreviousProgress(folder);
            faults::Arm(kind.op, folder, 0, 0);
            collection.CompletedImage("rocket", "space");
            calls = faults::Calls();
            faults::Disarm();
        }
        ASSERT_GT(calls, 0) << faults::OpName(kind.op) << ": the save made no such call";
        for (int n = 1; n <= calls; ++n) {
            SCOPED_TRACE(Describe(kind, n));
            const auto folder = Folder(step++);
            auto collection = PreviousProgress(folder);
            const auto before = *engine::ReadFileBytes(beadloom::SaveSystem::Path());
            const auto backupBefore = *engine::ReadFileBytes(beadloom::SaveSystem::BackupPath());
            log->Clear();
            faults::Arm(kind.op, folder, n, kind.error);
            collection.CompletedImage("rocket", "space");
            faults::Disarm();
            ASSERT_EQ(faults::Failed(), 1);
            EXPECT_TRUE(collection.categories[1].collectionData[0].isCompleted) << "the completion was lost";

            // On disk: the previous file or the new one in full; the backup the previous file; no
            // temporary file left. A save that did not put the new file in place says so in the log
            // (a failed step the save recovers from, such as linking the backup, need not).
            const auto after = engine::ReadFileBytes(beadloom::SaveSystem::Path());
            ASSERT_TRUE(after.has_value()) << "the save file is gone";
            const auto expectedNew = beadloom::NrbfWriter::Write(collection.categories);
            EXPECT_TRUE(*after == before || *after == expectedNew) << "the save file is neither old nor new";
            if (*after != expectedNew) {
                EXPECT_TRUE(log->Contains(LogLevel::Error, "could not be saved"))
                    << "the failure was not logged";
            }
            const auto backup = engine::ReadFileBytes(beadloom::SaveSystem::BackupPath());
            EXPECT_TRUE(backup.has_value() && (*backup == backupBefore || *backup == before))
                << "the backup was damaged";
            std::vector<std::string> expectedNames{beadloom::SaveSystem::Path().filename().string(),
                                                   beadloom::SaveSystem::BackupPath().filename().string()};
            auto names = Names(folder);
            std::sort(names.begin(), names.end());
            std::sort(expectedNames.begin(), expectedNames.end());
            EXPECT_EQ(names, expectedNames) << "a temporary file was left behind";

            // The game goes on: the next save writes every completion, and it loads.
            collection.CompletedImage("cherries", "food");
            const auto loaded = beadloom::SaveSystem::LoadCollection();
            ASSERT_TRUE(loaded.has_value());
            EXPECT_EQ(beadloom::SaveSystem::LastSource(), beadloom::SaveSystem::Source::Main);
            EXPECT_EQ(*loaded, collection.categories);
        }
    }
}

} // namespace
