/*
 * Writes the collection to disk with one backup and reads it back. A save builds the bytes first,
 * then turns the existing file into the backup and finally replaces the main file. A load passes
 * the main file and then the backup through ReadFile, which tells a file that is absent or cannot
 * be read from one that is refused; only the refused one goes to MoveAside. The source of the last
 * load is kept in a static member shared by all callers.
 */
#include "collection/SaveSystem.h"

#include "collection/NrbfReader.h"
#include "collection/NrbfWriter.h"
#include "collection/PlayerCollection.h"
#include "engine/AtomicFile.h"
#include "engine/DataFolder.h"
#include "engine/Debug.h"

#include <chrono>
#include <ctime>
#include <system_error>
#include <unistd.h>

namespace beadloom {
namespace {

// The stamp has no colons or spaces and can be part of a file name. Its 16 characters and the
// terminator fit the buffer.
std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// Renames a rejected file to "<name>.corrupt-<stamp>" (a free name) and says so.
void MoveAside(const std::filesystem::path& file, const std::string& reason) {
    const std::string original = file.string();
    std::string target = original + ".corrupt-" + UtcStamp();
    std::error_code ec;
    // The stamp is only exact to the second, so a second rejection within it gets "-2", the next
    // "-3". On an error `exists` returns false, which ends the loop instead of throwing.
    for (int n = 2; std::filesystem::exists(target, ec); ++n) {
        target = original + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
    }
    std::filesystem::rename(file, target, ec);
    if (ec) {
        engine::Debug::LogError("Save file {} is unusable ({}) and could not be moved aside to {}: {}",
                                original, reason, target, ec.message());
        return;
    }
    engine::SyncFolder(file.parent_path());
    engine::Debug::LogWarning("Save file {} is unusable ({}); moved it aside to {}", original, reason,
                              target);
}

enum class ReadOutcome { Missing, Accepted, Rejected };

ReadOutcome ReadFile(const std::filesystem::path& file, std::vector<CategoriesData>& out) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // A file whose status cannot be determined counts as missing, so it stays where it is.
    if (ec || !std::filesystem::exists(status)) {
        return ReadOutcome::Missing;
    }
    std::string reason;
    // The order of the tests matters: the type is checked before the size, and the size before the
    // content is read into memory. A branch that sets a reason, or a reader that refuses the
    // bytes, ends in MoveAside; the two returns bypass it.
    if (!std::filesystem::is_regular_file(status)) {
        reason = "not a regular file";
    } else if (const auto size = std::filesystem::file_size(file, ec); ec || size > NrbfReader::kMaxBytes) {
        reason = ec ? ec.message() : "larger than " + std::to_string(NrbfReader::kMaxBytes) + " bytes";
    } else if (const auto bytes = engine::ReadFileBytes(file); !bytes) {
        return ReadOutcome::Missing; // vanished or unreadable (logged): not ours to move
    } else if (NrbfReader::Read(*bytes, out, reason)) {
        return ReadOutcome::Accepted;
    }
    MoveAside(file, reason);
    return ReadOutcome::Rejected;
}

// Makes `backup` the same content as `file`: a hard link (no data written), or a durable copy.
void KeepBackup(const std::filesystem::path& file, const std::filesystem::path& backup) {
    // `link` fails when the new name exists, so the link is made under a temporary name and
    // renamed over the old backup, which stays in place until then.
    const std::filesystem::path temporary = backup.string() + ".tmp";
    std::error_code ec;
    // Clears a leftover that would make `link` fail. One can remain without a crash: POSIX rename
    // succeeds without doing anything when both names already link to the same file, as after a
    // save that failed once the backup was made.
    std::filesystem::remove(temporary, ec);
    // The backup now shares its data with the main file. This depends on WriteFileAtomic renaming
    // a new file into place; writing into the existing file would change the backup too.
    if (::link(file.c_str(), temporary.c_str()) == 0) {
        std::filesystem::rename(temporary, backup, ec);
        if (!ec) {
            return; // made durable with the main file's rename (WriteFileAtomic syncs the folder)
        }
        std::filesystem::remove(temporary, ec);
    }
    // Reached when the link or its rename failed. If the file cannot be read, the older backup
    // stays, and the save goes ahead either way.
    if (const auto bytes = engine::ReadFileBytes(file)) {
        engine::WriteFileAtomic(backup, *bytes);
    }
}

} // namespace

std::filesystem::path SaveSystem::Path() {
    return engine::DataFolder::File(kFileName);
}

std::filesystem::path SaveSystem::BackupPath() {
    // Appends to the string because the path operator / would add a folder level. An empty Path
    // would give a bare ".bak", so both callers test for that first.
    return Path().string() + std::string(kBackupSuffix);
}

std::string_view SaveSystem::SourceName(Source source) {
    switch (source) {
    case Source::Main: return "save file";
    case Source::Backup: return "backup";
    // Leaves the switch for the shared return: without a source file the shipped collection is in
    // use.
    case Source::None: break;
    }
    return "shipped collection";
}

bool SaveSystem::SaveProgress(const PlayerCollection& collection) {
    const std::filesystem::path file = Path();
    if (file.empty()) {
        return false;
    }
    const std::vector<std::byte> bytes = NrbfWriter::Write(collection.Categories());
    std::error_code ec;
    // On the first save there is no file to back up. The backup comes before the write because
    // afterwards the previous content is gone from the main name.
    if (std::filesystem::is_regular_file(file, ec)) {
        KeepBackup(file, BackupPath());
    }
    if (!engine::WriteFileAtomic(file, bytes)) {
        engine::Debug::LogError("The collection could not be saved to {}; it is kept in memory",
                                file.string());
        return false;
    }
    return true;
}

std::optional<std::vector<CategoriesData>> SaveSystem::LoadCollection() {
    // Reset first, so that the returns without a result report None and not the source of an
    // earlier load.
    _lastSource = Source::None;
    const std::filesystem::path file = Path();
    if (file.empty()) {
        return std::nullopt;
    }
    std::vector<CategoriesData> categories;
    const ReadOutcome main = ReadFile(file, categories);
    if (main == ReadOutcome::Accepted) {
        _lastSource = Source::Main;
        engine::Debug::Log("Collection loaded from the save file {}", file.string());
        return categories;
    }
    const std::filesystem::path backup = BackupPath();
    // Once a rejected main file has been moved aside, the next save finds no regular file there
    // and leaves this backup alone instead of replacing it with the rejected content.
    const ReadOutcome second = ReadFile(backup, categories);
    if (second == ReadOutcome::Accepted) {
        _lastSource = Source::Backup;
        engine::Debug::LogWarning("Collection loaded from the backup {}", backup.string());
        return categories;
    }
    if (main == ReadOutcome::Missing && second == ReadOutcome::Missing) {
        engine::Debug::LogWarning("Save file not found in {}", file.string());
    } else {
        engine::Debug::Log("Collection: no usable save file; the shipped collection is used");
    }
    return std::nullopt;
}

} // namespace beadloom
