/*
 * Turns resource names into files under one process-wide root and reads them whole. A name must
 * pass a textual check, then the extensions are tried in order, and a match counts only if its
 * resolved path still lies under the root. The loaders of Resources go through Find and so get
 * these checks, while ReadFileText and ReadFileTextInto open whatever path they are given.
 */
#include "engine/Resources.h"

#include "engine/Debug.h"

#include <fstream>
#include <iterator>

namespace engine {
namespace {

// The path is created on first use, so code running during static initialisation can already read
// or set it.
std::filesystem::path& RootStorage() {
    static std::filesystem::path root = BEADLOOM_ASSETS_DIR;
    return root;
}

bool Refuse(std::string_view name) {
    std::string printable;
    for (char c : name) {
        printable += (c == '\0') ? std::string("\\0") : std::string(1, c);
    }
    Debug::LogWarning("Resource name refused: \"{}\"", printable);
    return false;
}

std::optional<std::filesystem::path> Resolve(std::string_view name, const std::string& ext) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The later comparison is purely lexical, so the root must be canonical as well; a root
    // reached through a link would not match the canonical file path.
    const fs::path root = fs::weakly_canonical(RootStorage(), ec);
    if (ec) {
        return std::nullopt;
    }
    // The extension is appended as text, not replaced: "cat.v2" with ".xml" becomes "cat.v2.xml".
    fs::path candidate = root / fs::path(std::string(name) + ext);
    if (!fs::is_regular_file(candidate, ec)) {
        return std::nullopt;
    }
    // Symbolic links inside the root may not lead out of it.
    const fs::path real = fs::canonical(candidate, ec);
    if (ec) {
        return std::nullopt;
    }
    // With root /a/assets, a link to /a/other/x gives "../other/x", whose first element is "..".
    // An empty result means no relative path exists.
    const auto rel = real.lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") {
        return std::nullopt;
    }
    return real;
}

} // namespace

void Resources::SetRoot(const std::filesystem::path& root) {
    RootStorage() = root;
}

const std::filesystem::path& Resources::Root() {
    return RootStorage();
}

bool Resources::IsSafeName(std::string_view name) {
    // ".." is refused anywhere in the name, so "a..b" fails too.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name.find("..") != std::string_view::npos) {
        return false;
    }
    // Drive letters and similar rooted forms.
    if (name.find(':') != std::string_view::npos) {
        return false;
    }
    return !std::filesystem::path(std::string(name)).is_absolute();
}

std::optional<std::filesystem::path> Resources::Find(std::string_view name,
                                                     const std::vector<std::string>& extensions) {
    if (!IsSafeName(name)) {
        Refuse(name);
        return std::nullopt;
    }
    for (const auto& ext : extensions) {
        if (auto p = Resolve(name, ext)) {
            return p;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    auto path = Find(name, {".xml", ".txt", ".json", ""});
    if (!path) {
        return std::nullopt;
    }
    return ReadFileText(*path);
}

bool Resources::LoadTextInto(std::string_view name, std::string& text) {
    // Find can fail before ReadFileTextInto gets to clear the text, so it is emptied here first.
    text.clear();
    auto path = Find(name, {".xml", ".txt", ".json", ""});
    return path && ReadFileTextInto(*path, text);
}

std::optional<std::vector<unsigned char>> Resources::LoadBytes(std::string_view name,
                                                               const std::vector<std::string>& extensions) {
    auto path = Find(name, extensions);
    if (!path) {
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> ReadFileText(const std::filesystem::path& path) {
    std::string text;
    if (!ReadFileTextInto(path, text)) {
        return std::nullopt;
    }
    return text;
}

bool ReadFileTextInto(const std::filesystem::path& path, std::string& text) {
    text.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // One read into a buffer of the file's size (a level document can be tens of megabytes);
    // a file that changes size meanwhile is read to its end all the same. The buffer keeps its
    // capacity, so reading the same document again writes into pages already mapped.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), size);
        // If the file shrank, fewer bytes arrive than were reserved; the zero-filled tail is cut
        // off here.
        text.resize(static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) {
        text.clear();
        return false;
    }
    // A short read leaves the stream failed and skips this. After a full read it picks up bytes
    // added since the size was taken.
    if (in) {
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (in.bad()) {
        text.clear();
        return false;
    }
    return true;
}

} // namespace engine
