/*
 * Checks that atomic writes replace a file completely or leave it untouched, and that reads return
 * whole files. Each test gets its own temporary folder from the fixture and works on one target
 * file inside it. Results are judged from outside the engine: contents are read back with plain
 * streams, the folder is listed to catch stray temporary files, and the captured log is inspected.
 * The failure test changes limits or permissions that outlive the single call, so each round has
 * to undo them before its results are examined.
 */
#include "engine/AtomicFile.h"
#include "engine/Debug.h"

#include "support/SceneTest.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::ReadFileBytes;
using engine::WriteFileAtomic;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Directory iteration has no defined order, so the names are sorted to make the result comparable
// with a fixed list.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        _tmp = std::make_unique<testing_support::TempDir>();
        _dir = _tmp->Path();
        _file = _dir / "cat.vac";
    }
    void TearDown() override {
        fs::permissions(_dir, fs::perms::owner_all); // a test may have made it read-only
        _tmp.reset();
    }
    std::unique_ptr<testing_support::TempDir> _tmp;
    fs::path _dir;
    fs::path _file;
};

} // namespace

TEST_F(AtomicFileTest, ReplacesTheContentAndLeavesNoTemporaryFile) {
    LogCapture capture;
    // The length is passed explicitly because the literal begins with a NUL byte, at which a
    // constructor without a length would stop. The eight bytes are 0x00, 0x01, 0xff, a space and
    // the four letters.
    const std::string binary("\0\x01\xff save", 8);
    ASSERT_TRUE(WriteFileAtomic(_file, std::as_bytes(std::span(binary.data(), binary.size()))));
    EXPECT_TRUE(ReadAll(_file) == binary);

    // Narrows the mode to owner read and write, so the next write has to carry it over to the
    // replaced file.
    fs::permissions(_file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WriteFileAtomic(_file, std::string_view("short")));
    EXPECT_EQ(ReadAll(_file), "short");
    EXPECT_EQ(fs::status(_file).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    // An empty view must still produce an existing file of size 0, not a skipped write or a
    // removed file.
    ASSERT_TRUE(WriteFileAtomic(_file, std::string_view()));
    EXPECT_EQ(fs::file_size(_file), 0u);
    EXPECT_EQ(Names(_dir), std::vector<std::string>{"cat.vac"});
    EXPECT_EQ(capture.Records().size(), 0u);
}

TEST_F(AtomicFileTest, FailedWriteLeavesTheOldFileIntactAndLogsWhy) {
    // At 65536 bytes the content is well beyond the 4096-byte limit of the first case, so that
    // write cannot complete.
    const std::string big(64 * 1024, 'n');
    const struct {
        const char* name;
        fs::path target;
        std::function<void()> arrange;
        std::function<void()> restore;
        const char* reason;
    } cases[] = {
        {"file too large", _file,
         [] {
             // Writes past 4 KiB fail with EFBIG, as on a full disk.
             ::signal(SIGXFSZ, SIG_IGN);
             // Only the soft limit is lowered. The hard limit stays unlimited, which lets the
             // restore step raise the soft one again. SIGXFSZ is ignored first because its default
             // action would end the test process instead of letting the write return an error.
             const rlimit limit{4096, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &limit);
         },
         [] {
             const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &unlimited);
             ::signal(SIGXFSZ, SIG_DFL);
         },
         "File too large"},
        {"read-only folder", _file,
         [this] {
             // Read and execute for others are needed as well as for the owner: after the switch
             // to another user, the folder must still be reachable but not writable.
             fs::permissions(_dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
             // Root is not bound by file permissions: act as an ordinary user.
             if (::geteuid() == 0) {
                 // Only the effective user changes. The real user id stays 0, which is how the
                 // restore step recognises this case and is able to switch back.
                 ASSERT_EQ(::seteuid(65534), 0);
             }
         },
         [] {
             if (::getuid() == 0) {
                 [[maybe_unused]] const int rc = ::seteuid(0);
             }
         },
         "Permission denied"},
        {"missing folder", _dir / "missing" / "cat.vac", [] {}, [] {}, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round starts from known content, written while the folder is still writable.
        ASSERT_TRUE(WriteFileAtomic(_file, std::string_view("old content")));
        LogCapture capture;
        c.arrange();
        const bool written = WriteFileAtomic(c.target, big);
        // Runs before the expectations because the size limit and the user switch apply to the
        // whole process and would also affect the checks.
        c.restore();
        EXPECT_FALSE(written);
        EXPECT_EQ(ReadAll(_file), "old content");
        EXPECT_EQ(Names(_dir), std::vector<std::string>{"cat.vac"});
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.target.string()));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.reason));
        // Gives the folder its write permission back, since the next round begins by writing into
        // it.
        fs::permissions(_dir, fs::perms::owner_all);
    }
}

TEST_F(AtomicFileTest, ReadsWholeFilesAndNothingForMissingOnes) {
    std::string content(100000, '\0');
    for (size_t i = 0; i < content.size(); ++i) {
        // Multiplying by 7 and keeping the low byte runs through all 256 byte values before
        // repeating; index 37 gives 259, stored as 3.
        content[i] = static_cast<char>(i * 7);
    }
    // The temporary stream is destroyed at the end of this statement, so the data is flushed and
    // the file closed before it is read.
    std::ofstream(_file, std::ios::binary) << content;
    LogCapture capture;
    const auto bytes = ReadFileBytes(_file);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()) == content);

    EXPECT_FALSE(ReadFileBytes(_dir / "absent").has_value());
    EXPECT_EQ(capture.Records().size(), 0u); // a missing file is an ordinary answer
    // Unlike an absent file, a folder at the path is unexpected and does leave a warning.
    EXPECT_FALSE(ReadFileBytes(_dir).has_value());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "not a regular file"));
}
