/*
 * Drives PlayerCollection and SaveSystem against real files in a temporary data folder and checks
 * what survives wins, damaged files and failed writes. CompletedImage marks a picture in memory
 * and saves; LoadCollection reads the main file, falls back to the backup, and LastSource tells
 * which was used. The backup is one save behind the main file, so many tests save twice before
 * they damage or block anything. The last tests use PlayerCollection alone, for merging shipped
 * pictures and adding entries.
 */
#include "NrbfTestSupport.h"

#include "collection/NrbfWriter.h"
#include "collection/PlayerCollection.h"
#include "collection/SaveSystem.h"
#include "engine/AtomicFile.h"
#include "engine/DataFolder.h"
#include "engine/Debug.h"
#include "engine/PrefsStore.h"
#include "support/SceneTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using beadloom::CategoriesData;
using beadloom::PlayerCollection;
using beadloom::SaveSystem;
using engine::LogLevel;

class SaveSystemTest : public testing_support::SceneTest {
protected:
    // The base runs first because dataDir is needed for the override. SmallCollection marks lemon
    // and rocket as completed; clearing the marks makes each completion in a test come from the
    // test itself.
    void SetUp() override {
        SceneTest::SetUp();
        engine::DataFolder::SetOverride(dataDir->Path());
        collection.categories = collection_test::SmallCollection();
        for (auto& c : collection.categories) {
            for (auto& i : c.collectionData) {
                i.isCompleted = false;
            }
        }
    }
    // The override is dropped before the base cleans up, so it does not outlive the folder it
    // names.
    void TearDown() override {
        engine::DataFolder::SetOverride({});
        SceneTest::TearDown();
    }
    // Matches the start of the file name, so "cat.vac.corrupt-" does not find
    // "cat.vac.bak.corrupt-". The order of the result is that of the directory and is unspecified.
    std::vector<std::filesystem::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::filesystem::path> found;
        for (const auto& e : std::filesystem::directory_iterator(dataDir->Path())) {
            if (e.path().filename().string().starts_with(prefix)) {
                found.push_back(e.path());
            }
        }
        return found;
    }
    // Dereferences the result at once, so the file must exist and be readable.
    static std::vector<std::byte> Bytes(const std::filesystem::path& p) { return *engine::ReadFileBytes(p); }

    PlayerCollection collection;
};

TEST_F(SaveSystemTest, FirstStartWarnsAndTheFirstWinWritesTheFile) {
    EXPECT_FALSE(SaveSystem::LoadCollection().has_value());
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Save file not found in " + SaveSystem::Path().string()));
    EXPECT_EQ(SaveSystem::LastSource(), SaveSystem::Source::None);

    collection.CompletedImage("cherries", "food");
    const auto loaded = SaveSystem::LoadCollection();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(SaveSystem::LastSource(), SaveSystem::Source::Main);
    EXPECT_TRUE((*loaded)[0].collectionData[1].isCompleted);
    EXPECT_FALSE((*loaded)[0].collectionData[0].isCompleted);
    // The whole collection must come back equal, including the category without pictures.
    EXPECT_EQ(*loaded, collection.categories);
}

TEST_F(SaveSystemTest, WinningAgainRewritesTheSameContentAndKeepsTheOldFileAsBackup) {
    collection.CompletedImage("lemon", "food");
    const auto first = Bytes(SaveSystem::Path());
    // Lemon is already marked, but the save still runs: the old main file moves to the backup and
    // an identical one takes its place.
    collection.CompletedImage("lemon", "food");
    EXPECT_EQ(Bytes(SaveSystem::Path()), first);
    EXPECT_EQ(Bytes(SaveSystem::BackupPath()), first);

    collection.CompletedImage("rocket", "space");
    // Both files held the lemon state before this win, so the backup still equals the first save
    // while the main file now has rocket too.
    EXPECT_EQ(Bytes(SaveSystem::BackupPath()), first);
    EXPECT_NE(Bytes(SaveSystem::Path()), first);
}

TEST_F(SaveSystemTest, OnlyTheFirstOfDuplicateIdsIsMarkedAndUnknownIdsStillSave) {
    // The new lemon lands at index 2 of category 0, after lemon and cherries; the category added
    // next becomes index 3, after food, space and empty.
    collection.categories[0].AddCollectionData("lemon", "Second Lemon", "food", 1);
    collection.categories.emplace_back("Food again", "food");
    collection.categories.back().AddCollectionData("lemon", "Third Lemon", "food", 1);
    collection.CompletedImage("lemon", "food");
    EXPECT_TRUE(collection.categories[0].collectionData[0].isCompleted);
    EXPECT_FALSE(collection.categories[0].collectionData[2].isCompleted);
    EXPECT_FALSE(collection.categories[3].collectionData[0].isCompleted);

    // With the file removed, its presence at the end shows that calls which match no unmarked
    // picture still lead to a save.
    std::filesystem::remove(SaveSystem::Path());
    collection.CompletedImage("nothing", "food");
    collection.CompletedImage("lemon", "Food"); // identifiers are case-sensitive
    EXPECT_TRUE(std::filesystem::exists(SaveSystem::Path()));
    EXPECT_EQ(collection.CompletedCount(), 1);
}

TEST_F(SaveSystemTest, ARejectedFileIsMovedAsideAndTheBackupIsRead) {
    collection.CompletedImage("lemon", "food");
    collection.CompletedImage("rocket", "space"); // backup: lemon only
    auto damaged = Bytes(SaveSystem::Path());
    damaged.resize(damaged.size() / 2);
    // Written directly and not through a save, so the backup keeps the lemon state.
    ASSERT_TRUE(engine::WriteFileAtomic(SaveSystem::Path(), damaged));

    const auto loaded = SaveSystem::LoadCollection();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(SaveSystem::LastSource(), SaveSystem::Source::Backup);
    EXPECT_TRUE((*loaded)[0].collectionData[0].isCompleted);
    // Rocket is lost here because the backup was made before that win.
    EXPECT_FALSE((*loaded)[1].collectionData[0].isCompleted);
    const auto aside = FilesStartingWith("cat.vac.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // The rejected bytes are kept unchanged under the new name, so the data can still be looked
    // at.
    EXPECT_EQ(Bytes(aside[0]), damaged);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, aside[0].string()));
    EXPECT_FALSE(std::filesystem::exists(SaveSystem::Path()));

    // The next save writes the main file again and leaves the good backup alone.
    PlayerCollection again;
    // A fresh collection seeded with the recovered data stands in for the running program after a
    // restart.
    again.LoadCollection(loaded);
    again.CompletedImage("cherries", "food");
    EXPECT_EQ(SaveSystem::LoadCollection()->at(0).collectionData[1].isCompleted, true);
    EXPECT_EQ(SaveSystem::LastSource(), SaveSystem::Source::Main);
}

TEST_F(SaveSystemTest, BothFilesRejectedLeaveTheShippedCollectionAndKeepBothAside) {
    ASSERT_TRUE(engine::WriteFileAtomic(SaveSystem::Path(), std::string_view("not a collection")));
    // An empty file counts as rejected, not as missing, so it is moved aside like the other one.
    ASSERT_TRUE(engine::WriteFileAtomic(SaveSystem::BackupPath(), std::string_view("")));
    EXPECT_FALSE(SaveSystem::LoadCollection().has_value());
    EXPECT_EQ(FilesStartingWith("cat.vac.corrupt-").size(), 1u);
    EXPECT_EQ(FilesStartingWith("cat.vac.bak.corrupt-").size(), 1u);
    // The "not found" warning is for a first start; a player whose files were rejected must not
    // get it.
    EXPECT_FALSE(log->Contains(LogLevel::Warning, "Save file not found"));
}

TEST_F(SaveSystemTest, AFailedSaveKeepsTheOldFile) {
    collection.CompletedImage("lemon", "food");
    const auto before = Bytes(SaveSystem::Path());
    // The folder is gone (as on a removed card): the save fails, is logged, and nothing is half-written.
    const auto folder = dataDir->Path() / "gone";
    engine::DataFolder::SetOverride(folder);
    // Removed after the override is set, so the folder is absent during the save whether or not
    // setting the override creates it.
    std::filesystem::remove_all(folder);
    collection.CompletedImage("rocket", "space");
    // The mark in memory comes from the win and does not depend on the save succeeding.
    EXPECT_TRUE(collection.categories[1].collectionData[0].isCompleted);
    engine::DataFolder::SetOverride(dataDir->Path());
    EXPECT_EQ(Bytes(SaveSystem::Path()), before);
}

// A full disk, made by a file size limit of 64 bytes in a child process: the save of a new
// completion fails and leaves the previous file and its backup as they were, with no temporary
// file behind; the collection in memory keeps the completion, and the next save once there is
// room again writes it together with every earlier one.
TEST_F(SaveSystemTest, AFullDiskKeepsThePreviousFileAndEveryCompletion) {
    collection.CompletedImage("lemon", "food");
    collection.CompletedImage("lemon", "food"); // the first file becomes the backup
    // Both snapshots are taken before the fork, so the child has its own copies to compare with.
    const auto before = Bytes(SaveSystem::Path());
    const auto backupBefore = Bytes(SaveSystem::BackupPath());
    // The size limit and the ignored signal apply to a whole process, so they are set in a child
    // and cannot disturb the test runner. The child reports through its exit code because failures
    // recorded by the test framework there would not reach the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Debug::SetQuiet(true);
        ::signal(SIGXFSZ, SIG_IGN); // writes past the limit fail with EFBIG instead
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t unlimited = limit.rlim_cur;
        // Only the soft limit is lowered; a process may raise that again up to the hard limit,
        // which the later step relies on.
        limit.rlim_cur = 64;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            ::_exit(10);
        }
        collection.CompletedImage("rocket", "space");
        const bool kept =
            Bytes(SaveSystem::Path()) == before && Bytes(SaveSystem::BackupPath()) == backupBefore;
        // Main file and backup make two; a third name with this prefix would be a leftover.
        const bool clean = FilesStartingWith("cat.vac").size() == 2;
        const bool inMemory = collection.categories[1].collectionData[0].isCompleted;
        limit.rlim_cur = unlimited;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // This save has room again. It writes the whole collection from memory, so rocket goes to
        // disk together with cherries. The exit code then names the first check that failed: a
        // changed file gives 1 even if a temporary file was left too.
        collection.CompletedImage("cherries", "food");
        ::_exit(kept ? (clean ? (inMemory ? 0 : 3) : 2) : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code to read, so that case fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a file changed, 2: a temporary file was left, 3: the completion "
                                         "was lost in memory, 10: no file size limit";
    // The parent's own collection never saw rocket or cherries, so these marks can come only from
    // the file the child wrote.
    const auto loaded = SaveSystem::LoadCollection();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(SaveSystem::LastSource(), SaveSystem::Source::Main);
    EXPECT_TRUE((*loaded)[0].collectionData[0].isCompleted); // lemon
    EXPECT_TRUE((*loaded)[0].collectionData[1].isCompleted); // cherries
    EXPECT_TRUE((*loaded)[1].collectionData[0].isCompleted); // rocket, saved with the next win
}

TEST_F(SaveSystemTest, DisableAllImagesClearsThePreferencesAndEveryCompletion) {
    auto& prefs = engine::PrefsStore::Main();
    ASSERT_TRUE(prefs.Open(dataDir->Path() / "prefs.sqlite3"));
    prefs.SetInt("Level", 7);
    prefs.SetInt("Coins", 300);
    collection.EnableAllImages();
    EXPECT_EQ(collection.CompletedCount(), collection.PictureCount());
    EXPECT_FALSE(std::filesystem::exists(SaveSystem::Path())); // enabling saves nothing

    collection.DisableAllImages();
    EXPECT_FALSE(prefs.HasKey("Level"));
    EXPECT_FALSE(prefs.HasKey("Coins"));
    // No file existed before the call, so a successful load also shows that disabling saves,
    // unlike enabling.
    EXPECT_EQ(SaveSystem::LoadCollection()->at(0).collectionData[0].isCompleted, false);
    EXPECT_EQ(collection.CompletedCount(), 0);
    // The main store is shared between tests, so it is closed before the folder holding its file
    // goes away.
    prefs.Close();
}

TEST(PlayerCollection, MergeAppendsNewlyShippedPicturesAndKeepsCompletions) {
    PlayerCollection saved;
    saved.categories.emplace_back("Old Food", "food");
    saved.categories[0].AddCollectionData("lemon", "Lemon", "food", 1);
    saved.categories[0].collectionData[0].isCompleted = true;
    saved.categories[0].AddCollectionData("retired", "Retired", "food", 1); // no longer shipped: kept

    const auto shipped = collection_test::SmallCollection(); // food: lemon, cherries; space; empty
    // Before this call the saved data lacks two shipped pictures, cherries and rocket. Categories
    // are matched by id, so "Old Food" takes in the shipped food pictures and keeps its saved
    // name.
    EXPECT_EQ(saved.MergeShipped(shipped), 2);
    ASSERT_EQ(saved.categories.size(), 3u);
    EXPECT_EQ(saved.categories[0].categoryName, "Old Food");
    ASSERT_EQ(saved.categories[0].collectionData.size(), 3u);
    EXPECT_TRUE(saved.categories[0].collectionData[0].isCompleted);
    EXPECT_EQ(saved.categories[0].collectionData[1].imageID, "retired");
    // New pictures go after the saved ones, retired included, so existing positions do not shift.
    EXPECT_EQ(saved.categories[0].collectionData[2].imageID, "cherries");
    EXPECT_EQ(saved.categories[1].categoryID, "space");
    EXPECT_EQ(saved.categories[2].categoryID, "empty");
    // Merging the same shipped data again finds nothing to add.
    EXPECT_EQ(saved.MergeShipped(shipped), 0);
}

TEST(PlayerCollection, SaveCollectionImageDataSkipsANameTheCategoryHolds) {
    PlayerCollection c;
    c.SaveCategoriesData("Food", "food");
    c.SaveCategoriesData("Space", "space");
    c.SaveCollectionImageData("lemon", "Lemon", "food", 5);
    // The id is new but the name "Lemon" is already in the category, and the name decides. The
    // next call names a category that does not exist and is dropped as well.
    c.SaveCollectionImageData("lemon2", "Lemon", "food", 5);
    c.SaveCollectionImageData("x", "X", "nowhere", 5);
    ASSERT_EQ(c.categories[0].collectionData.size(), 1u);
    EXPECT_EQ(c.categories[0].collectionData[0], beadloom::CollectionImageData("lemon", "Lemon", "food", 5));
    EXPECT_TRUE(c.categories[1].collectionData.empty());
    // Loading nothing leaves the current collection as it is, so the one picture remains.
    c.LoadCollection(std::nullopt);
    EXPECT_EQ(c.PictureCount(), 1);
}

} // namespace
