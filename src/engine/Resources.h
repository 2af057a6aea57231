#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Shipped resources, looked up by a path-like name without extension ("XMLs/levels",
// "ImagesCL/cat") under one root folder. Names come from data, so every name is checked: an
// absolute name, one holding "..", a backslash or a NUL, or one that resolves outside the root
// is refused with a warning and nothing is read.
class Resources {
public:
    // The root used by every lookup. Defaults to the shipped assets folder.
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();

    // True when the name may be looked up (see the class comment). Logs nothing.
    static bool IsSafeName(std::string_view name);

    // The first existing file `root/name + ext` for the given extensions (in order), or nothing.
    // A refused name logs a warning naming it.
    static std::optional<std::filesystem::path> Find(std::string_view name,
                                                     const std::vector<std::string>& extensions);

    // Text resources: tries ".xml", ".txt", ".json" and no extension.
    static std::optional<std::string> LoadText(std::string_view name);
    // The same into `text`, reusing its storage; false (and `text` empty) when not found or not read.
    static bool LoadTextInto(std::string_view name, std::string& text);

    // Raw bytes of the file `name + ext` for the given extensions.
    static std::optional<std::vector<unsigned char>> LoadBytes(std::string_view name,
                                                               const std::vector<std::string>& extensions);
};

// Reads a whole file; nothing when it cannot be opened or read.
std::optional<std::string> ReadFileText(const std::filesystem::path& path);
// The same into `text`, reusing its storage; false (and `text` empty) on failure.
bool ReadFileTextInto(const std::filesystem::path& path, std::string& text);

} // namespace engine
