/*
 * Checks that DataFolder maps names to files inside one folder and that its lock has a single
 * holder at a time. Both tests set the static override to a temporary directory before any other
 * DataFolder call, so the paths and the lock file they check lie there.
 */
#include "engine/DataFolder.h"
#include "support/SceneTest.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>

using engine::DataFolder;

TEST(DataFolder, OverrideIsCreatedAndNamesAreConfinedToIt) {
    testing_support::TempDir tmp;
    const auto folder = tmp.Path() / "nested" / "data";
    DataFolder::SetOverride(folder);
    EXPECT_EQ(DataFolder::Path(), folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    EXPECT_EQ(DataFolder::File("/cat.vac"), folder / "cat.vac");
    EXPECT_FALSE(DataFolder::FileExists("/cat.vac"));
    std::ofstream(folder / "cat.vac") << "x";
    EXPECT_TRUE(DataFolder::FileExists("/cat.vac"));

    engine::LogCapture log;
    for (const char* bad : {"", "/", "../escape", "a\\b"}) {
        EXPECT_TRUE(DataFolder::File(bad).empty()) << bad;
    }
    // At least three of the four refused names must leave a warning.
    EXPECT_GE(log.Count(engine::LogLevel::Warning), 3u);
    DataFolder::SetOverride({});
}

TEST(DataFolder, LockAdmitsOneHolderAndNamesTheOther) {
    testing_support::TempDir tmp;
    DataFolder::SetOverride(tmp.Path());
    const auto lockFile = tmp.Path() / "beadloom.lock";
    // flock conflicts between open file descriptions, so a second descriptor stands in for a
    // second copy of the game.
    auto tryLock = [&] {
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0644);
        const bool locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // Closing the only descriptor of this open file drops its flock, so a probe that got the
        // lock leaves it free again.
        if (fd >= 0) {
            ::close(fd);
        }
        return locked;
    };
    ASSERT_EQ(DataFolder::AcquireLock(), DataFolder::LockResult::Acquired);
    EXPECT_EQ(DataFolder::AcquireLock(), DataFolder::LockResult::Acquired); // already ours
    EXPECT_FALSE(tryLock());
    DataFolder::ReleaseLock();
    EXPECT_TRUE(tryLock());

    const int other = ::open(lockFile.c_str(), O_RDWR);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::pwrite(other, "4242\n", 5, 0), 5);
    long holder = 0;
    EXPECT_EQ(DataFolder::AcquireLock(&holder), DataFolder::LockResult::HeldByAnother);
    EXPECT_EQ(holder, 4242);
    ::close(other);
    // The text 4242 is still in the file, but closing `other` freed its flock: the flock decides
    // who holds the lock, not the number.
    EXPECT_EQ(DataFolder::AcquireLock(), DataFolder::LockResult::Acquired);
    DataFolder::ResetForTests();
}
