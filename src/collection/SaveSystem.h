#pragma once

#include "collection/CategoriesData.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace beadloom {

class PlayerCollection;

// The collection's save file "cat.vac" in the data folder (engine::DataFolder), in MS-NRBF
// (NrbfWriter, NrbfReader), with its backup "cat.vac.bak".
//
// Durability: a save replaces the file atomically (engine::WriteFileAtomic: temporary file,
// flush, fsync, rename, fsync of the folder), so a crash, a kill or a full disk leaves the old or
// the new content, never a mix; before that the previous file becomes the backup (a hard link to
// it, or a copy where links are not possible). A failed save is logged and changes nothing on
// disk; the collection in memory keeps the completion and the next save writes it.
//
// Loading: the main file; when it is missing or rejected, the backup. A rejected file is moved
// aside as "<name>.corrupt-<UTC stamp>" (kept, a warning names it), never deleted.
class SaveSystem {
public:
    static constexpr std::string_view kFileName = "/cat.vac";
    static constexpr std::string_view kBackupSuffix = ".bak";

    enum class Source { None, Main, Backup };

    // Writes the collection's categories. True when the new content is durably in place.
    static bool SaveProgress(const PlayerCollection& collection);

    // The categories of the save file (or its backup), or nothing: then the shipped collection stays
    // in use. With neither file present the warning "Save file not found in <path>" is logged.
    static std::optional<std::vector<CategoriesData>> LoadCollection();

    // Which file the last LoadCollection read.
    static Source LastSource() { return _lastSource; }
    static std::string_view SourceName(Source source);

    static std::filesystem::path Path();
    static std::filesystem::path BackupPath();

private:
    static inline Source _lastSource = Source::None;
};

} // namespace beadloom
