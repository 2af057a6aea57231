#include "level/XMLLoader.h"

#include "engine/Debug.h"
#include "engine/Resources.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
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
    std::string coloredText;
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
    std::string lastError;
};

ReaderState& State() {
    static ReaderState state;
    return state;
}

// Reads the text resource `path` into `storage` and parses it there into `doc` (no copy of a
// document that can be tens of megabytes). On any failure `doc` and `storage` are left empty.
bool LoadDocument(pugi::xml_document& doc, std::string& storage, std::string_view path) {
    doc.reset();
    storage.clear();
    storage.shrink_to_fit();
    auto text = engine::Resources::LoadText(path);
    if (!text) {
        State().lastError =
            fmt::format("XML document \"{}\" not found under {}", path, engine::Resources::Root().string());
        engine::Debug::LogError("{}", State().lastError);
        return false;
    }
    storage = std::move(*text);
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
    State().coloredRowViews.clear();
    State().gridsIndexed = false;
    State().gridsById.clear();
    return LoadDocument(State().coloredDocument, State().coloredText, path);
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
    for (std::string* text : {&State().levelsText, &State().coloredText, &State().collectionsText}) {
        text->clear();
        text->shrink_to_fit();
    }
    State().coloredRows.clear();
    State().coloredRowViews.clear();
    State().levelsById.clear();
    State().gridsById.clear();
    State().levelsIndexed = false;
    State().gridsIndexed = false;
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

const std::vector<std::string_view>& XMLLoader::ColoredRowViews(std::string_view gridID) {
    auto& rows = State().coloredRowViews;
    rows.clear();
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
