/*
 * Writes files by replacement and reads them whole, using POSIX calls. WriteFileAtomic fills a
 * temporary file through WriteAll, flushes and closes it, renames it over the target and ends with
 * SyncFolder; that order is what makes the replacement durable. Descriptors are owned by
 * FileDescriptor, so early returns close them, and failures are reported by log and return value.
 */
#include "engine/AtomicFile.h"

#include "engine/Debug.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

namespace engine {
namespace {

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

// Closes a descriptor once; reports the close error to the caller that asks for it.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    // A copy would close the same descriptor number twice, possibly hitting a file opened in the
    // meantime.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return _fd; }
    bool IsValid() const { return _fd >= 0; }
    // Returns 0 or the errno of close.
    int Close() {
        const int fd = _fd;
        // Cleared before closing, so the destructor does not close the number again even when
        // close reports an error.
        _fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int _fd;
};

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    // A bare name such as "save.dat" has an empty parent, which open would reject; "." names the
    // current folder.
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Writes every byte, resuming after signals and short writes. Returns 0 or the errno.
int WriteAll(int fd, std::span<const std::byte> data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // A write may take only part of the data: if 4096 of 10000 bytes go through, the next pass
        // starts at offset 4096 with 5904 left.
        done += static_cast<size_t>(n);
    }
    return 0;
}

} // namespace

bool SyncFolder(const std::filesystem::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.IsValid()) {
        Debug::LogError("Could not open folder {} to flush it: {}", folder.string(), ErrnoText(errno));
        return false;
    }
    // These two errors mean the file system does not support flushing a folder, so they are not
    // treated as failures.
    if (::fsync(fd.Get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        Debug::LogError("Could not flush folder {}: {}", folder.string(), ErrnoText(errno));
        return false;
    }
    return true;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data) {
    return WriteFileAtomic(path, std::as_bytes(std::span(data.data(), data.size())));
}

bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::byte> data) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = FolderOf(path);
    const std::string target = path.string();

    // A hidden name unique to this process and call, so concurrent writers never share a temp file.
    std::filesystem::path temp;
    int fdValue = -1;
    for (int attempt = 0; attempt < 100 && fdValue < 0; ++attempt) {
        temp = folder / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                         std::to_string(counter.fetch_add(1)));
        // O_EXCL makes creation fail if the name exists, such as a leftover from an earlier
        // process with the same id. Only that case retries, with a new counter value; other errors
        // end the loop.
        fdValue = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fdValue < 0 && errno != EEXIST) {
            break;
        }
    }
    FileDescriptor fd(fdValue);
    if (!fd.IsValid()) {
        Debug::LogError("Could not write {}: cannot create a temporary file in {}: {}", target,
                        folder.string(), ErrnoText(errno));
        return false;
    }

    // Takes the error as a value because logging, closing and removing can all overwrite errno.
    auto fail = [&](const char* step, int error) {
        Debug::LogError("Could not write {}: {} failed: {}", target, step, ErrnoText(error));
        if (fd.IsValid()) {
            fd.Close();
        }
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    };

    struct stat old {};
    // A failed stat, as for a new file, skips the change and keeps the creation mode. The mask
    // keeps the permission and special bits and drops the file type bits.
    if (::stat(path.c_str(), &old) == 0 && ::fchmod(fd.Get(), old.st_mode & 07777) != 0) {
        return fail("keeping the permissions", errno);
    }
    if (const int error = WriteAll(fd.Get(), data); error != 0) {
        return fail("writing the temporary file", error);
    }
    // The data must reach the disk before the rename; otherwise a power cut could leave the target
    // name on incomplete content.
    if (::fsync(fd.Get()) != 0) {
        return fail("flushing the temporary file", errno);
    }
    // Closed explicitly because the destructor would discard an error reported at this point.
    if (const int error = fd.Close(); error != 0) {
        return fail("closing the temporary file", error);
    }
    // The temporary file is in the target's folder, so the rename normally stays within one file
    // system, where it replaces the target in one step.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        return fail("replacing the file", errno);
    }
    // The new content is in place; without the folder flush the rename may not survive a power cut,
    // so the write is not reported as durable.
    return SyncFolder(folder);
}

std::optional<std::vector<std::byte>> ReadFileBytes(const std::filesystem::path& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsValid()) {
        if (errno != ENOENT) {
            Debug::LogWarning("Could not read {}: {}", path.string(), ErrnoText(errno));
        }
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        Debug::LogWarning("Could not read {}: {}", path.string(), ErrnoText(errno));
        return std::nullopt;
    }
    // A folder can be opened for reading too, so the type is checked before the size is used.
    if (!S_ISREG(info.st_mode)) {
        Debug::LogWarning("Could not read {}: not a regular file", path.string());
        return std::nullopt;
    }
    std::vector<std::byte> bytes(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (true) {
        if (done == bytes.size()) {
            // Keeps the request above zero bytes, so a read of 0 really means the end. A 100-byte
            // file fills the buffer, which grows to 4196; the next read returns 0 and the result
            // is cut back to 100.
            bytes.resize(bytes.size() + 4096); // the file may have grown since fstat
        }
        const ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            Debug::LogWarning("Could not read {}: {}", path.string(), ErrnoText(errno));
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

} // namespace engine
