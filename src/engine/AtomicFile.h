#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

// Replaces the file at `path` with `data` so that a crash or power cut at any moment leaves either
// the complete old content or the complete new content, never a mix: the data goes to a temporary
// file in the same folder, which is flushed to disk, renamed over the target, and the folder is
// flushed so the rename itself is durable. A new file gets the permissions 0644 (less the umask);
// an existing file keeps its permissions.
// On failure the error is logged with the path and the system's reason, the temporary file is
// removed, the old content is left as it was and false is returned. The folder must exist.
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::byte> data);
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data);

// The whole content of a regular file. Nothing when the file is missing (not logged) or cannot be
// read (logged as a warning with the path and the reason).
std::optional<std::vector<std::byte>> ReadFileBytes(const std::filesystem::path& path);

// Flushes a folder's entries (new, renamed or removed files) to disk. Logs and returns false on
// failure; file systems that cannot flush folders count as success.
bool SyncFolder(const std::filesystem::path& folder);

} // namespace engine
