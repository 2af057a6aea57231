/*
 * Takes the place of the C library's write, sync and rename calls and fails chosen ones by a
 * single process-wide plan. Each call hands its descriptor or target path to FailsFd or FailsPath,
 * which turn it into an absolute path for Fails to match and count. Arm fills the plan under its
 * mutex and sets the armed flag last; the calls read that flag first, so a disarmed layer looks up
 * no path and takes no lock.
 */
#include "support/IoFaults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace testing_support::io_faults {
namespace {

struct Plan {
    std::mutex mutex;
    std::atomic<bool> armed{false};
    Op op = Op::Write;
    std::string folder; // absolute, without a trailing slash
    int failAt = 0;
    int error = 0;
    bool sticky = false;
    int calls = 0;
    int failed = 0;
};

// Built on first use, so a write made during another file's static initialisation still finds a
// constructed plan.
Plan& ThePlan() {
    static Plan plan;
    return plan;
}

// Set by intercepted calls even when disarmed; Interposed clears it and checks whether its own
// calls set it.
std::atomic<bool> g_seen{false};

// RTLD_NEXT searches the libraries after this one, so the lookup cannot return the interposing
// function itself and recurse.
template <typename F> F Next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// The slash check keeps sibling names out: for the folder /tmp/a, /tmp/a/x matches and /tmp/ab
// does not.
bool Under(const std::string& path, const std::string& folder) {
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

// readlink adds no terminator, so its returned length bounds the string. A failure gives an empty
// string, which matches no absolute folder.
std::string PathOfFd(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

std::string AbsolutePath(int dirfd, const char* path) {
    if (path == nullptr) {
        return {};
    }
    std::string p = path;
    if (!p.empty() && p[0] == '/') {
        return p;
    }
    std::string base;
    if (dirfd == AT_FDCWD) {
        char cwd[4096];
        base = ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
    } else {
        base = PathOfFd(dirfd);
    }
    return base + "/" + p;
}

// True when this call is to fail (errno is then set).
bool Fails(Op op, const std::string& path) {
    Plan& plan = ThePlan();
    if (!plan.armed.load(std::memory_order_acquire)) {
        return false;
    }
    // Checked again under the lock, as Disarm or another Arm may have run since the first look.
    std::lock_guard lock(plan.mutex);
    if (!plan.armed.load(std::memory_order_relaxed) || plan.op != op || !Under(path, plan.folder)) {
        return false;
    }
    ++plan.calls;
    // With failAt 3, the third matching call fails and the fourth goes through; with sticky the
    // fourth and later ones fail too.
    if (plan.failAt > 0 && (plan.calls == plan.failAt || (plan.sticky && plan.calls > plan.failAt))) {
        ++plan.failed;
        errno = plan.error;
        return true;
    }
    return false;
}

bool FailsFd(Op op, int fd) {
    g_seen.store(true, std::memory_order_relaxed);
    if (!ThePlan().armed.load(std::memory_order_acquire)) {
        return false;
    }
    // Looking up the path may change errno, so a call that will be forwarded gets the old value
    // back; a failing one keeps the plan's error.
    const int saved = errno;
    const bool fails = Fails(op, PathOfFd(fd));
    if (!fails) {
        errno = saved;
    }
    return fails;
}

bool FailsPath(Op op, int dirfd, const char* path) {
    g_seen.store(true, std::memory_order_relaxed);
    if (!ThePlan().armed.load(std::memory_order_acquire)) {
        return false;
    }
    const int saved = errno;
    const bool fails = Fails(op, AbsolutePath(dirfd, path));
    if (!fails) {
        errno = saved;
    }
    return fails;
}

} // namespace

void Arm(Op op, const std::filesystem::path& folder, int failAt, int error, bool sticky) {
    Plan& plan = ThePlan();
    std::lock_guard lock(plan.mutex);
    std::error_code ec;
    // Resolves symbolic links, as the paths read from /proc are resolved, and accepts a folder
    // that does not exist yet.
    std::string canonical = std::filesystem::weakly_canonical(folder, ec).string();
    // Under looks for a slash right after the folder, so with /tmp/a/ kept as it is, /tmp/a/x
    // would not match.
    while (canonical.size() > 1 && canonical.back() == '/') {
        canonical.pop_back();
    }
    plan.op = op;
    plan.folder = canonical;
    plan.failAt = failAt;
    plan.error = error;
    plan.sticky = sticky;
    plan.calls = 0;
    plan.failed = 0;
    plan.armed.store(true, std::memory_order_release);
}

void Disarm() {
    ThePlan().armed.store(false, std::memory_order_release);
}

int Calls() {
    std::lock_guard lock(ThePlan().mutex);
    return ThePlan().calls;
}

int Failed() {
    std::lock_guard lock(ThePlan().mutex);
    return ThePlan().failed;
}

bool Interposed() {
    g_seen.store(false);
    const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // A write of zero bytes to /dev/null changes nothing but still passes through the layer when
    // it is in place.
    const ssize_t ignored = ::write(fd, "", 0);
    (void)ignored;
    ::fsync(fd);
    ::close(fd);
    return g_seen.load();
}

const char* OpName(Op op) {
    switch (op) {
    case Op::Write: return "write";
    case Op::Sync: return "fsync";
    case Op::Rename: return "rename";
    }
    return "?";
}

} // namespace testing_support::io_faults

// The interposed calls. Each looks up the next definition (the sanitizer's or the C library's)
// once and forwards to it unless the plan says this call fails.
namespace faults = testing_support::io_faults;

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
    static const auto next = faults::Next<ssize_t (*)(int, const void*, size_t)>("write");
    return faults::FailsFd(faults::Op::Write, fd) ? -1 : next(fd, data, size);
}

// Shares one count with the other write calls, so with failAt 2 a pwrite that follows a write is
// the one to fail.
ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    static const auto next = faults::Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return faults::FailsFd(faults::Op::Write, fd) ? -1 : next(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
    static const auto next = faults::Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return faults::FailsFd(faults::Op::Write, fd) ? -1 : next(fd, data, size, offset);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
    static const auto next = faults::Next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    return faults::FailsFd(faults::Op::Write, fd) ? -1 : next(fd, iov, count);
}

int fsync(int fd) {
    static const auto next = faults::Next<int (*)(int)>("fsync");
    return faults::FailsFd(faults::Op::Sync, fd) ? -1 : next(fd);
}

int fdatasync(int fd) {
    static const auto next = faults::Next<int (*)(int)>("fdatasync");
    return faults::FailsFd(faults::Op::Sync, fd) ? -1 : next(fd);
}

// Matched by its target: a file moved into the armed folder counts, one moved out of it does not.
int rename(const char* from, const char* to) noexcept {
    static const auto next = faults::Next<int (*)(const char*, const char*)>("rename");
    return faults::FailsPath(faults::Op::Rename, AT_FDCWD, to) ? -1 : next(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
    static const auto next = faults::Next<int (*)(int, const char*, int, const char*)>("renameat");
    return faults::FailsPath(faults::Op::Rename, toDir, to) ? -1 : next(fromDir, from, toDir, to);
}

} // extern "C"
