/*
 * Picks the folder for persistent files, builds checked file paths inside it and keeps one
 * process-wide lock on it. File goes through Path, which takes the override if one is set and
 * otherwise a per-user folder looked up once and cached. FileExists and AcquireLock build on the
 * same path, so asking either of them also tries to create the folder. The override, the cached
 * folder and the lock descriptor sit in one shared state behind one mutex, which is not recursive:
 * a method that holds it must not call another that takes it.
 */
#include "engine/DataFolder.h"

#include "engine/Debug.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    int lockFd = -1;
    std::filesystem::path override;
    std::filesystem::path perUser; // empty until first asked for
};

State& Shared() {
    static State state;
    return state;
}

std::filesystem::path PerUserFolder() {
    // SDL_GetPrefPath needs no SDL_Init; it creates the folder and ends it with a separator.
    char* raw = SDL_GetPrefPath("Quillon", "Beadloom");
    if (raw == nullptr) {
        // If the current directory cannot be read, current_path returns an empty path and the
        // fallback becomes the relative "BeadloomData".
        std::error_code ec;
        std::filesystem::path fallback = std::filesystem::current_path(ec) / "BeadloomData";
        Debug::LogError("Could not determine the per-user data folder ({}); using {}", SDL_GetError(),
                        fallback.string());
        return fallback;
    }
    std::filesystem::path folder = std::filesystem::path(raw).lexically_normal();
    SDL_free(raw);
    // A path ending in a separator has no filename, so parent_path strips just the separator:
    // "/home/u/game/" becomes "/home/u/game".
    if (!folder.has_filename()) {
        folder = folder.parent_path();
    }
    return folder;
}

} // namespace

void DataFolder::SetOverride(const std::filesystem::path& folder) {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    state.override = folder;
}

std::filesystem::path DataFolder::Path() {
    State& state = Shared();
    std::filesystem::path folder;
    {
        std::lock_guard lock(state.mutex);
        // With an override set, SDL is not asked, so no per-user folder is created as a side
        // effect.
        if (state.override.empty() && state.perUser.empty()) {
            state.perUser = PerUserFolder();
        }
        folder = state.override.empty() ? state.perUser : state.override;
    }
    // Runs on each call, so a folder deleted meanwhile comes back. On failure the path is still
    // returned, and the caller meets the error when opening a file.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Debug::LogError("Could not create the data folder {}: {}", folder.string(), ec.message());
    }
    return folder;
}

std::filesystem::path DataFolder::File(std::string_view relative) {
    std::string_view name = relative;
    // Joining a path with an absolute one discards the left side, so a leading slash left in place
    // would lead out of the data folder.
    while (!name.empty() && name.front() == '/') {
        name.remove_prefix(1);
    }
    // The test is on the text, not on path parts, so a name such as "a..b" is refused too.
    const bool refused = name.empty() || name.find("..") != std::string_view::npos ||
                         name.find('\\') != std::string_view::npos ||
                         name.find('\0') != std::string_view::npos;
    if (refused) {
        std::string printable;
        for (char c : relative) {
            printable += (c == '\0') ? std::string("\\0") : std::string(1, c);
        }
        Debug::LogWarning("Data file name refused: \"{}\"", printable);
        return {};
    }
    return Path() / std::filesystem::path(std::string(name));
}

bool DataFolder::FileExists(std::string_view relative) {
    const std::filesystem::path file = File(relative);
    if (file.empty()) {
        return false;
    }
    // A status that cannot be read counts as no file. Links are followed, so a dangling one gives
    // false.
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

DataFolder::LockResult DataFolder::AcquireLock(long* holder) {
    // Path locks the same mutex, so it has to run before the lock below or this would deadlock.
    const std::filesystem::path file = Path() / "beadloom.lock";
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    // Repeated calls don't nest: one ReleaseLock undoes them all.
    if (state.lockFd >= 0) {
        return LockResult::Acquired;
    }
    // An flock belongs to the open file, so a descriptor inherited by an exec'd program would keep
    // it held after this process ends; O_CLOEXEC prevents that.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC); // a read-only folder may still hold one
    }
    if (fd < 0) {
        Debug::LogWarning("Could not open the lock file {} ({}); running without the data folder lock",
                          file.string(), std::strerror(errno));
        return LockResult::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because pread and close may overwrite errno.
        const int error = errno;
        if (holder != nullptr) {
            // Reading at most 31 of the 32 zeroed bytes keeps the text terminated: "4711\n" gives
            // 4711, an empty file 0.
            char text[32] = {};
            const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
            *holder = n > 0 ? std::strtol(text, nullptr, 10) : 0;
        }
        ::close(fd);
        if (error == EWOULDBLOCK) {
            return LockResult::HeldByAnother;
        }
        Debug::LogWarning("Could not lock {} ({}); running without the data folder lock", file.string(),
                          std::strerror(error));
        return LockResult::Unavailable;
    }
    // Our pid, for the message a second copy prints (best effort: the lock is what counts).
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Without truncation a shorter pid would leave old digits behind: "123\n" over "98765\n" reads
    // "123\n5\n". On a read-only descriptor this fails and the pid is skipped, but the lock still
    // holds.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    state.lockFd = fd;
    return LockResult::Acquired;
}

void DataFolder::ReleaseLock() {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    if (state.lockFd >= 0) {
        ::close(state.lockFd); // drops the flock
        state.lockFd = -1;
    }
}

void DataFolder::ResetForTests() {
    // Each call takes the mutex itself, so it must not be held here. The cached per-user folder is
    // kept.
    ReleaseLock();
    SetOverride({});
}

} // namespace engine
