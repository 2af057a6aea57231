#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// The app's persistent data folder: where the preferences and the save file live. It is the
// runner's --data-dir when one was given, else the platform's per-user folder for the game. The
// folder is created when it is first asked for. Thread-safe.
class DataFolder {
public:
    // Uses `folder` from now on; an empty path goes back to the per-user folder.
    static void SetOverride(const std::filesystem::path& folder);

    // The folder, created if missing. When the per-user folder cannot be determined, an error is
    // logged once and a folder "BeadloomData" under the current directory is used instead.
    static std::filesystem::path Path();

    // The file `relative` inside the folder. A leading "/" is allowed and ignored ("/cat.vac" is the
    // file cat.vac in the folder). A name that is empty after that, holds "..", a backslash or a NUL
    // is refused with a warning and gives an empty path.
    static std::filesystem::path File(std::string_view relative);

    // True when File(relative) names an existing file (any type but a folder).
    static bool FileExists(std::string_view relative);

    // One copy of the game per data folder: an advisory lock (flock) on the file "beadloom.lock"
    // in it, held until ReleaseLock or the process ends (the kernel drops it even on a crash).
    enum class LockResult {
        Acquired,
        HeldByAnother, // another process holds it; `*holder` gets its pid when it wrote one
        Unavailable,   // no lock file could be opened (a read-only folder): runs unlocked
    };
    static LockResult AcquireLock(long* holder = nullptr);
    static void ReleaseLock();
    // Releases the lock and forgets the override.
    static void ResetForTests();
};

} // namespace engine
