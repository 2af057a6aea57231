#include "level/XMLLoader.h"

#include "engine/Debug.h"
#include "engine/Resources.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <unordered_map>

namespace beadloom {
namespace {

struct ReaderState {
    pugi::xml_document levelsDocument;
    pugi::xml_document coloredDocument;
    pugi::xml_document collectionsDocument;
    // The text each document was parsed from, in place: the documents' strings point into it.
    std::string levelsText;
    // Shared with the level records whose grids are not decoded yet (Level's GridRows), so a
    // reload or Clear never pulls the text from under them.
    std::shared_ptr<std::string> coloredText = std::make_shared<std::string>();
    std::string collectionsText;
    std::vector<std::string> coloredRows;
    std::vector<std::string_view> coloredRowViews;
    // Lookup tables by id attribute (the first element of each id, as a document-order scan would
    // find it), built on first use after a load so that reading every level of the table costs
    // one pass over each document instead of one scan per level.
    std::unordered_map<std::string, pugi::xml_node> levelsById;
    std::unordered_map<std::string, pugi::xml_node> gridsById;
    bool levelsIndexed = false;
    bool gridsIndexed = false;
    // The grid document as the quick scan found it (when it did): each grid's rows as views into
    // coloredText, a view with no data standing for a row element without attributes.
    struct ScannedGrid {
        size_t firstRow = 0;
        size_t rowCount = 0;
    };
    bool gridsScanned = false;
    std::vector<std::string_view> scannedRows;
    std::unordered_map<std::string_view, ScannedGrid> scannedGrids;
    std::string lastError;
};

ReaderState& State() {
    static ReaderState state;
    return state;
}

// Reads the text resource `path` into `storage` and parses it there into `doc` (no copy of a
// document that can be tens of megabytes). On any failure `doc` and `storage` are left empty.
// The storage keeps its capacity across loads of the same document, so a reload writes into memory
// that is already mapped instead of faulting in fresh pages.
bool ReadDocumentText(std::string& storage, std::string_view path) {
    if (!engine::Resources::LoadTextInto(path, storage)) {
        storage.shrink_to_fit();
        State().lastError =
            fmt::format("XML document \"{}\" not found under {}", path, engine::Resources::Root().string());
        engine::Debug::LogError("{}", State().lastError);
        return false;
    }
    return true;
}

// Parses `storage` (already read) in place into `doc`. On failure `doc` and `storage` are left
// empty.
bool ParseDocument(pugi::xml_document& doc, std::string& storage, std::string_view path) {
    const pugi::xml_parse_result result = doc.load_buffer_inplace(storage.data(), storage.size());
    if (!result) {
        State().lastError = fmt::format("XML document \"{}\" is not well-formed: {} at offset {}", path,
                                        result.description(), static_cast<long long>(result.offset));
        engine::Debug::LogError("{}", State().lastError);
        doc.reset();
        storage.clear();
        storage.shrink_to_fit();
        return false;
    }
    return true;
}

bool LoadDocument(pugi::xml_document& doc, std::string& storage, std::string_view path) {
    doc.reset();
    return ReadDocumentText(storage, path) && ParseDocument(doc, storage, path);
}

// A quick scan of the grid document for the plain layout it is written in: an optional XML
// declaration, then root > gridscl > grid* > frames > fr*, whitespace between the elements and
// attribute values without entities or control characters. It accepts only text that the full
// parser reads the same way; anything else (comments, entities, other elements, text, a broken
// tag) makes it give up, and the full parser reads the document and reports what is wrong.
class GridScanner {
public:
    explicit GridScanner(std::string_view text) : _s(text) {}

    bool Scan(std::vector<std::string_view>& rows,
              std::unordered_map<std::string_view, ReaderState::ScannedGrid>& grids) {
        SkipSpace();
        if (_s.substr(_p, 5) == "<?xml") {
            const size_t end = _s.find("?>", _p);
            if (end == std::string_view::npos ||
                _s.substr(_p, end - _p).find_first_of("<>", 1) != std::string_view::npos) {
                return false;
            }
            _p = end + 2;
            SkipSpace();
        }
        Tag root;
        if (!OpenTag(root) || root.name != "root") {
            return false;
        }
        bool sawGridscl = false;
        if (!root.selfClosing) {
            Tag child;
            while (NextChild(child, "root")) {
                if (child.name != "gridscl" || sawGridscl) {
                    return false;
                }
                sawGridscl = true;
                if (!child.selfClosing && !ScanGrids(rows, grids)) {
                    return false;
                }
            }
            if (!_ok) {
                return false;
            }
        }
        SkipSpace();
        return _p == _s.size();
    }

private:
    struct Tag {
        std::string_view name;
        std::string_view firstValue; // no data when the tag has no attributes
        std::string_view id;
        bool selfClosing = false;
    };

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool IsNameStart(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    }
    static bool IsNameChar(char c) {
        return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    void SkipSpace() {
        while (_p < _s.size() && IsSpace(_s[_p])) {
            ++_p;
        }
    }

    std::string_view Name() {
        const size_t start = _p;
        if (_p >= _s.size() || !IsNameStart(_s[_p])) {
            return {};
        }
        while (_p < _s.size() && IsNameChar(_s[_p])) {
            ++_p;
        }
        return _s.substr(start, _p - start);
    }

    // The end of an attribute value opened by `quote` at _p: the position of the closing quote,
    // or npos when the value holds anything the full parser would rewrite or refuse.
    size_t ValueEnd(char quote) const {
        // Sixteen bytes at a time (a vector of the compiler's, SSE2 or NEON): a block without a
        // special byte is skipped; the block holding one is read bytewise.
        using Block = unsigned char __attribute__((vector_size(16)));
        const Block quotes = Block{} + static_cast<unsigned char>(quote);
        const Block lt = Block{} + static_cast<unsigned char>('<');
        const Block amp = Block{} + static_cast<unsigned char>('&');
        const Block space = Block{} + static_cast<unsigned char>(0x20);
        size_t i = _p;
        while (i < _s.size()) {
            while (i + 16 <= _s.size()) {
                Block block;
                std::memcpy(&block, _s.data() + i, 16);
                const auto special = (block == quotes) | (block == lt) | (block == amp) | (block < space);
                uint64_t halves[2];
                std::memcpy(halves, &special, 16);
                if ((halves[0] | halves[1]) != 0) {
                    break;
                }
                i += 16;
            }
            const size_t stop = std::min(i + 16, _s.size());
            for (; i < stop; ++i) {
                const char c = _s[i];
                if (c == quote) {
                    return i;
                }
                if (c == '<' || c == '&' || static_cast<unsigned char>(c) < 0x20) {
                    return std::string_view::npos;
                }
            }
        }
        return std::string_view::npos;
    }

    // Reads a start tag at _p ("<name attr="v" ...>" or "/>").
    bool OpenTag(Tag& tag) {
        tag = Tag{};
        if (_p >= _s.size() || _s[_p] != '<') {
            return false;
        }
        ++_p;
        tag.name = Name();
        if (tag.name.empty()) {
            return false;
        }
        while (true) {
            const size_t before = _p;
            SkipSpace();
            if (_p >= _s.size()) {
                return false;
            }
            if (_s[_p] == '>') {
                ++_p;
                return true;
            }
            if (_s[_p] == '/') {
                if (_p + 1 < _s.size() && _s[_p + 1] == '>') {
                    _p += 2;
                    tag.selfClosing = true;
                    return true;
                }
                return false;
            }
            if (_p == before) {
                return false; // attributes must be separated by whitespace
            }
            const std::string_view name = Name();
            if (name.empty()) {
                return false;
            }
            SkipSpace();
            if (_p >= _s.size() || _s[_p] != '=') {
                return false;
            }
            ++_p;
            SkipSpace();
            if (_p >= _s.size() || (_s[_p] != '"' && _s[_p] != '\'')) {
                return false;
            }
            const char quote = _s[_p++];
            const size_t end = ValueEnd(quote);
            if (end == std::string_view::npos) {
                return false;
            }
            const std::string_view value = _s.substr(_p, end - _p);
            _p = end + 1;
            if (tag.firstValue.data() == nullptr) {
                tag.firstValue = value.empty() ? _s.substr(end, 0) : value;
            }
            if (name == "id" && tag.id.data() == nullptr) {
                tag.id = value.empty() ? _s.substr(end, 0) : value;
            }
        }
    }

    // The next child element of an open element named `parent` into `child`, or false at the
    // parent's end tag (_ok stays true) or on anything else (_ok false).
    bool NextChild(Tag& child, std::string_view parent) {
        SkipSpace();
        if (_s.substr(_p, 2) == "</") {
            _p += 2;
            const std::string_view name = Name();
            SkipSpace();
            if (name != parent || _p >= _s.size() || _s[_p] != '>') {
                _ok = false;
                return false;
            }
            ++_p;
            return false;
        }
        if (_p + 1 >= _s.size() || !IsNameStart(_s[_p + 1]) || !OpenTag(child)) {
            _ok = false;
            return false;
        }
        return true;
    }

    bool ScanGrids(std::vector<std::string_view>& rows,
                   std::unordered_map<std::string_view, ReaderState::ScannedGrid>& grids) {
        Tag grid;
        while (NextChild(grid, "gridscl")) {
            if (grid.name != "grid") {
                return false;
            }
            ReaderState::ScannedGrid entry{rows.size(), 0};
            if (!grid.selfClosing) {
                Tag frames;
                bool sawFrames = false;
                while (NextChild(frames, "grid")) {
                    if (frames.name != "frames" || sawFrames) {
                        return false;
                    }
                    sawFrames = true;
                    if (frames.selfClosing) {
                        continue;
                    }
                    Tag row;
                    while (NextChild(row, "frames")) {
                        if (row.name != "fr") {
                            return false;
                        }
                        if (!row.selfClosing) {
                            Tag none;
                            if (NextChild(none, "fr") || !_ok) {
                                return false;
                            }
                        }
                        rows.push_back(row.firstValue);
                    }
                    if (!_ok) {
                        return false;
                    }
                }
                if (!_ok) {
                    return false;
                }
            }
            entry.rowCount = rows.size() - entry.firstRow;
            grids.try_emplace(grid.id.data() == nullptr ? std::string_view() : grid.id, entry);
        }
        return _ok;
    }

    std::string_view _s;
    size_t _p = 0;
    bool _ok = true;
};

bool ScanGridDocument() {
    ReaderState& state = State();
    state.scannedRows.clear();
    state.scannedGrids.clear();
    GridScanner scanner(*state.coloredText);
    state.gridsScanned = scanner.Scan(state.scannedRows, state.scannedGrids);
    if (!state.gridsScanned) {
        state.scannedRows.clear();
        state.scannedGrids.clear();
    }
    return state.gridsScanned;
}

// Equality of an attribute value with a string_view; pugixml hands out NUL-terminated text.
bool ValueIs(const pugi::xml_attribute& attr, std::string_view text) {
    return std::string_view(attr.value()) == text;
}

pugi::xml_node LevelsNode() {
    return State().levelsDocument.first_element_by_path("root/levels");
}

pugi::xml_node CollectionsNode() {
    return State().collectionsDocument.first_element_by_path("root/collections");
}

void IndexById(pugi::xml_node parent, const char* element,
               std::unordered_map<std::string, pugi::xml_node>& index) {
    index.clear();
    for (pugi::xml_node node : parent.children(element)) {
        index.try_emplace(node.attribute("id").value(), node);
    }
}

pugi::xml_node FindLevel(int levelIndex) {
    ReaderState& state = State();
    if (!state.levelsIndexed) {
        IndexById(LevelsNode(), "level", state.levelsById);
        state.levelsIndexed = true;
    }
    const auto it = state.levelsById.find(std::to_string(levelIndex));
    return it == state.levelsById.end() ? pugi::xml_node() : it->second;
}

pugi::xml_node FindGrid(std::string_view gridID) {
    ReaderState& state = State();
    if (!state.gridsIndexed) {
        IndexById(state.coloredDocument.first_element_by_path("root/gridscl"), "grid", state.gridsById);
        state.gridsIndexed = true;
    }
    const auto it = state.gridsById.find(std::string(gridID));
    return it == state.gridsById.end() ? pugi::xml_node() : it->second;
}

pugi::xml_node FindCollection(std::string_view description) {
    for (pugi::xml_node collection : CollectionsNode().children("collection")) {
        if (ValueIs(collection.attribute("description"), description)) {
            return collection;
        }
    }
    return {};
}

bool ParseDecimal(std::string_view text, int& out) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

} // namespace

bool XMLLoader::LoadLevelsXML(std::string_view path) {
    State().levelsIndexed = false;
    State().levelsById.clear();
    return LoadDocument(State().levelsDocument, State().levelsText, path);
}

bool XMLLoader::LoadColoredXML(std::string_view path) {
    ReaderState& state = State();
    state.coloredRowViews.clear();
    state.gridsIndexed = false;
    state.gridsById.clear();
    state.gridsScanned = false;
    state.scannedRows.clear();
    state.scannedGrids.clear();
    state.coloredDocument.reset();
    if (state.coloredText.use_count() > 1) {
        state.coloredText = std::make_shared<std::string>(); // level records still read the old text
    }
    if (!ReadDocumentText(*state.coloredText, path)) {
        return false;
    }
    // The grid document is by far the largest: read its plain layout without building a tree.
    return ScanGridDocument() || ParseDocument(state.coloredDocument, *state.coloredText, path);
}

bool XMLLoader::LoadCollectionsXML(std::string_view path) {
    return LoadDocument(State().collectionsDocument, State().collectionsText, path);
}

const std::string& XMLLoader::LastError() {
    return State().lastError;
}

void XMLLoader::Clear() {
    State().lastError.clear();
    State().levelsDocument.reset();
    State().coloredDocument.reset();
    State().collectionsDocument.reset();
    for (std::string* text : {&State().levelsText, &State().collectionsText}) {
        text->clear();
        text->shrink_to_fit();
    }
    State().coloredText = std::make_shared<std::string>();
    State().coloredRows.clear();
    State().coloredRowViews.clear();
    State().levelsById.clear();
    State().gridsById.clear();
    State().levelsIndexed = false;
    State().gridsIndexed = false;
    State().gridsScanned = false;
    State().scannedRows.clear();
    State().scannedGrids.clear();
}

int XMLLoader::ReturnNumberOfLevels() {
    const auto levels = LevelsNode().children("level");
    const auto count = std::distance(levels.begin(), levels.end());
    return static_cast<int>(std::min<std::ptrdiff_t>(count, std::numeric_limits<int>::max()));
}

bool XMLLoader::HasLevel(int levelIndex) {
    return static_cast<bool>(FindLevel(levelIndex));
}

std::string XMLLoader::ReturnStringAttribute(int levelIndex, std::string_view attribute) {
    const pugi::xml_node level = FindLevel(levelIndex);
    if (!level) {
        engine::Debug::LogError("Level {} has no level element in the level document", levelIndex);
        return {};
    }
    // pugixml looks attributes up by NUL-terminated name.
    return level.attribute(std::string(attribute).c_str()).value();
}

bool XMLLoader::ReturnLevelAttributes(int levelIndex, LevelAttributes& out) {
    const pugi::xml_node level = FindLevel(levelIndex);
    if (!level) {
        return false;
    }
    out.imageID = level.attribute("image_id").value();
    out.categoryID = level.attribute("col_name").value();
    out.imageName = level.attribute("image_name").value();
    out.background = level.attribute("background").value();
    out.floorColor = level.attribute("background_color").value();
    out.progressColor = level.attribute("pg_color").value();
    return true;
}

const std::vector<std::string_view>& XMLLoader::ColoredRowViews(std::string_view gridID) {
    auto& rows = State().coloredRowViews;
    rows.clear();
    if (State().gridsScanned) {
        const auto it = State().scannedGrids.find(gridID);
        if (it == State().scannedGrids.end()) {
            return rows;
        }
        const auto& scanned = State().scannedRows;
        for (size_t k = 0; k < it->second.rowCount; ++k) {
            const std::string_view row = scanned[it->second.firstRow + k];
            if (row.data() == nullptr) {
                engine::Debug::LogWarning("Grid \"{}\": row {} has no row string; skipped", gridID,
                                          rows.size());
                continue;
            }
            rows.push_back(row);
        }
        return rows;
    }
    const pugi::xml_node grid = FindGrid(gridID);
    for (pugi::xml_node row : grid.child("frames").children("fr")) {
        const pugi::xml_attribute first = row.first_attribute();
        if (!first) {
            engine::Debug::LogWarning("Grid \"{}\": row {} has no row string; skipped", gridID, rows.size());
            continue;
        }
        rows.emplace_back(first.value());
    }
    return rows;
}

std::shared_ptr<const void> XMLLoader::ColoredTextOwner() {
    return State().coloredText;
}

void XMLLoader::LoadColoredImage(std::string_view gridID) {
    const auto& views = ColoredRowViews(gridID);
    State().coloredRows.assign(views.begin(), views.end());
}

const std::vector<std::string>& XMLLoader::ColoredRows() {
    return State().coloredRows;
}

std::vector<XMLLoader::CollectionInfo> XMLLoader::LoadCollections() {
    std::vector<CollectionInfo> out;
    for (pugi::xml_node collection : CollectionsNode().children("collection")) {
        out.push_back(
            {collection.attribute("description").value(), collection.attribute("col_name").value()});
    }
    return out;
}

std::vector<XMLLoader::CollectionImage> XMLLoader::ReturnCollectionImages(std::string_view collection,
                                                                          std::string_view category) {
    std::vector<CollectionImage> out;
    for (pugi::xml_node image : FindCollection(collection).child("images").children("image")) {
        CollectionImage record;
        record.imageID = image.attribute("image_id").value();
        record.imageName = image.attribute("image_name").value();
        record.categoryID = std::string(category);
        const std::string_view price = image.attribute("price").value();
        if (!ParseDecimal(price, record.price)) {
            engine::Debug::LogWarning(
                "Collection \"{}\", image \"{}\": price \"{}\" is not a decimal integer; 0 used", collection,
                record.imageID, price);
            record.price = 0;
        }
        out.push_back(std::move(record));
    }
    return out;
}

std::vector<std::string> XMLLoader::ReturnCollectionImageNames(std::string_view collection) {
    std::vector<std::string> out;
    for (pugi::xml_node image : FindCollection(collection).child("images").children("image")) {
        out.emplace_back(image.attribute("image_name").value());
    }
    return out;
}

} // namespace beadloom
